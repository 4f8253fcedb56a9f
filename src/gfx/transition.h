// Screen transitions: a picture command with a transition composes the new screen on the back
// surface, and each interpreter tick then copies one more step of it onto the display in the
// pattern of the kind (blinds, waves, dissolves, an iris, a growing box, clock and double-wedge
// wipes, an interlace), waiting the per-step time before the next.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace tsumugi {

class Surface;

struct Transition {
  int32_t kind = 0;
  int32_t step = 0;
  Rect rect;  // the picture command's rectangle; only its part of each step is presented
  int32_t stepWait = 0;
};

// Draws step `step` of `kind` from `back` onto `display` at the same coordinates and stores in
// `area` the part of the display it may have changed (clipped to both surfaces; empty when
// nothing was drawn). True when this was the kind's last step. Step 0 draws nothing except for
// kind 0; kinds outside 0..15 copy everything at step 1.
bool TransitionStep(Surface& display, const Surface& back, int32_t kind, int32_t step, Rect& area);

// The last step of a kind (0 for kind 0, 1 for kinds outside 0..15).
int32_t TransitionLastStep(int32_t kind);

}  // namespace tsumugi
