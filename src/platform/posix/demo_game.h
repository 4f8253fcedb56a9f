// Where the demo game played without a GAME argument lives: beside an installed program, or in
// the source tree a built one came from. Found from the program's own place, never a path
// built in, so that a moved or packaged build still finds it.
#pragma once

#include <string>

namespace tsumugi {

// "PREFIX/share/tsumugi/games/demo" for a program in PREFIX/bin, else the first "games/demo"
// in a folder above the program; "games/demo" (the working directory's) when neither is there.
std::string FindDemoGame();

}  // namespace tsumugi
