// The configuration script "config": declarations, offscreen count, background colour, caption,
// cursor and user commands, read by its own small interpreter before the window exists.
#pragma once

namespace tsumugi {

class Engine;

// True on success, also when there is no configuration script.
bool RunConfigScript(Engine& e);
// The run-time .def of scenario files: click-wait button modes and escape hooks.
bool CommandRuntimeDef(Engine& e);

}  // namespace tsumugi
