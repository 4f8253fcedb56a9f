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
// Gamepad buttons in input scripts: A, B, X, Y, Back, Start, Up, Down, Left, Right (a
// PadButton's number; -1 for an unknown name).
int32_t PadButtonFromName(const std::string& name);
std::string PadButtonName(int32_t button);

}  // namespace tsumugi
