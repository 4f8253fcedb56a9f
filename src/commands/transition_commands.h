// A screen transition run by the interpreter: started by a picture command, one step a tick.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace tsumugi {

class Engine;

// Begins a transition with step 0 and enters run state 2. The back surface must hold the
// target image.
void StartTransition(Engine& e, int32_t kind, const Rect& rect, int32_t stepWait);
// Run state 2: one step, its area within the rectangle marked dirty, the step ended and the
// per-step wait added; back to run state 0 after the last step.
void TransitionTick(Engine& e);

}  // namespace tsumugi
