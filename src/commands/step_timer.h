// Scenario time in steps: waits requested inside a step accumulate, and ending the step turns
// what is still unelapsed into the main loop's frame period.
#pragma once

#include <cstdint>

#include "gfx/frame_state.h"

namespace tsumugi {

struct StepTimer {
  int32_t waitAccumulator = 0;
  uint32_t stepStart = 0;
  bool stepBoundary = true;

  void AddWait(int32_t ms) {
    waitAccumulator =
        static_cast<int32_t>(static_cast<uint32_t>(waitAccumulator) + static_cast<uint32_t>(ms));
  }
  // The accumulated wait minus the time already spent in the step; 0 when not positive.
  int32_t RemainingWait(uint32_t now) const {
    int64_t remaining = static_cast<int64_t>(waitAccumulator) - (now - stepStart);
    return remaining > 0 ? static_cast<int32_t>(remaining) : 0;
  }
  void EndStep(FrameState& frame, uint32_t now) {
    stepBoundary = true;
    frame.SetFramePeriod(static_cast<uint32_t>(RemainingWait(now)));
    waitAccumulator = 0;
  }
  // Called at the top of every tick.
  void BeginTick(FrameState& frame) {
    if (!stepBoundary) return;
    stepBoundary = false;
    frame.SetFramePeriod(0);
    stepStart = frame.lastTickTime;
  }
  void Reset() {
    waitAccumulator = 0;
    stepBoundary = true;
  }
};

}  // namespace tsumugi
