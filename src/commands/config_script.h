// The configuration script "config": declarations, offscreen count, background colour, caption,
// cursor and user commands, read by its own small interpreter before the window exists.
#pragma once

namespace tsumugi {

class Engine;

// True on success, also when there is no configuration script.
bool RunConfigScript(Engine& e);

// The configuration script's own words. ".int NAME NAME[COUNT] ...", ".str ...": declarations.
bool ConfigInt(Engine& e);
bool ConfigStr(Engine& e);
// ".scr COUNT": the number of offscreens.
bool ConfigScr(Engine& e);
// ".bgc #RRGGBB": the colour around the picture.
bool ConfigBgc(Engine& e);
// ".def .WORD TARGET PARAMETER ...": a user command; false for an undeclared parameter.
bool ConfigDef(Engine& e);
// The run-time .def of scenario files: click-wait button modes and escape hooks.
bool CommandRuntimeDef(Engine& e);

}  // namespace tsumugi
