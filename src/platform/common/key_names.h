// Key names of input scripts and SDL (Return, Space, Escape, F4, Left ...) to the Windows
// virtual-key codes the engine uses.
#pragma once

#include <cstdint>
#include <string>

namespace tsumugi {

// -1 for an unknown name. "Alt+Return" and the like set `alt`.
int32_t VirtualKeyFromName(const std::string& name, bool& alt);
// The input-script name of a key ("Return", "F4", "A"), or empty for a code without one.
std::string KeyNameFromVirtualKey(int32_t code);

}  // namespace tsumugi
