// The commands that set the message window's geometry and style (.txt), print free text onto the
// screen or an offscreen (.tpr), move the pen (.tps), and set the text speeds (.tsp) and the
// buttons' fast-text modes (.tct).
#pragma once

namespace tsumugi {

class Engine;

bool CommandTxt(Engine& e);
bool CommandTpr(Engine& e);
bool CommandTps(Engine& e);
bool CommandTsp(Engine& e);
bool CommandTct(Engine& e);

}  // namespace tsumugi
