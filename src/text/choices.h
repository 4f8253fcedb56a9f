// The choices of .slt and the click labels of .lcl and .rcl.
#pragma once

namespace tsumugi {

class Engine;

// Picks the choice under the cursor: makes its label the current line, empties the choice
// table and returns true; false when no choice is hovered.
bool ChooseHovered(Engine& e);

}  // namespace tsumugi
