// Screen transitions: a picture command with a transition composes the new screen on the back
// surface, and each interpreter tick then copies one more step of it onto the display in the
// pattern of the kind (blinds, waves, dissolves, an iris, a growing box, clock and double-wedge
// wipes, an interlace), waiting the per-step time before the next.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace tsumugi {

class Surface;

// The kinds by number, as a picture command gives them; a number outside 0..15 is a cut.
enum class TransitionKind : int32_t {
  Cut = 0,                 // everything at once
  ColumnBlinds = 1,        // every 16th column, the next one each step
  RowBlinds = 2,           // every 16th row, the next one each step
  ColumnWave = 3,          // blinds of columns, each strip of 16 a step behind its left neighbour
  RowWave = 4,             // blinds of rows, each strip of 16 a step behind the one above
  Dissolve = 5,            // one pixel of every 4 x 4 cell a step
  Iris = 6,                // a circle growing from the centre
  DissolveSweep = 7,       // the dissolve in strips of 16 columns, each a step behind the left one
  DiagonalDissolve = 8,    // the dissolve in 32 x 32 cells, spreading from the top-left corner
  GrowingBox = 9,          // a frame growing from the centre
  ClockWipe = 10,          // a hand sweeping clockwise from twelve
  DoubleWedgeWipe = 11,    // two opposite wedges sweeping round
  FourStepDissolve = 12,   // four pixels of every 4 x 4 cell a step
  EightStepDissolve = 13,  // two pixels of every 4 x 4 cell a step
  Interlace = 14,          // every sixth row, the even ones from the top, the odd from the bottom
  NineStepDissolve = 15,   // one pixel of every 3 x 3 cell a step
};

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
