#include "commands/staging.h"

#include "commands/engine.h"

namespace tsumugi {

Surface& StagingSurface(Engine& e) {
  Graphics& g = e.gfx;
  if (e.RemainingWait() > 99) {
    // A second change in the same step finds the first one already staged on the back surface.
    if (!e.app.frame.swapPending)
      g.back.Copy(0, 0, g.display.Width(), g.display.Height(), g.display, 0, 0);
    e.app.frame.RequestScreenSwap();
    return g.back;
  }
  return g.display;
}

}  // namespace tsumugi
