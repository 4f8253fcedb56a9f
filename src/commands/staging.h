// Where a change that must reach the screen is drawn. While 100 ms or more of the step's wait
// remain, it goes onto the back surface, a copy of the display, and the main loop swaps the two
// when the wait is over; otherwise it goes straight onto the display. Either way the caller adds
// the changed area to the dirty rectangle.
#pragma once

namespace tsumugi {

class Engine;
class Surface;

Surface& StagingSurface(Engine& e);

}  // namespace tsumugi
