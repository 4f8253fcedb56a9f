/*
 * StartTransition fills the shared transition state, and each TransitionTick draws the step it
 * names, until the last one returns the interpreter to dispatching.
 */
#include "commands/transition_commands.h"

#include "commands/engine.h"
#include "commands/run_state.h"
#include "gfx/transition.h"

namespace tsumugi {

void StartTransition(Engine& e, int32_t kind, const Rect& rect, int32_t stepWait) {
  Transition& t = e.gfx.transition;
  t.kind = kind;
  t.step = 0;
  t.rect = rect;
  t.stepWait = stepWait;
  e.interp.runState = RunState::TransitionRunning;
}

void TransitionTick(Engine& e) {
  Transition& t = e.gfx.transition;
  Rect area;
  const bool finished = TransitionStep(e.gfx.display, e.gfx.back, t.kind, t.step, area);
  // TransitionStep is not told the rectangle, so the area it reports is cut down here.
  e.app.frame.AddDirtyRect(IntersectRect(area, t.rect));
  e.EndStep();
  e.AddWait(t.stepWait);
  if (finished) {
    e.interp.runState = RunState::Dispatch;
  } else {
    ++t.step;
  }
}

}  // namespace tsumugi
