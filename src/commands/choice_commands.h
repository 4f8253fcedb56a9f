// .slt, the choice wait of run state 13, and the click labels of .lcl and .rcl.
#pragma once

namespace tsumugi {

class Engine;

// .slt add TEXT LABEL | delete | exec. True when exec has shown the choices (the dispatcher
// then enters run state 13).
bool CommandSlt(Engine& e);
// Run state 13: sleep 2 ms, find the choice under the cursor and draw the choices.
void ChoiceTick(Engine& e);
// Picks the choice under the cursor: makes its label the current line, empties the choice
// table and returns true; false when no choice with a label is hovered.
bool ChooseHovered(Engine& e);

// .lcl LABEL MODE | delete, and .rcl for the right button (run states 24, 25): the click
// labels of the input state, which the button handlers fire.
bool CommandLcl(Engine& e);
bool CommandRcl(Engine& e);

}  // namespace tsumugi
