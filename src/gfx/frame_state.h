// Frame pacing and presentation bookkeeping of the main loop: how long the next tick waits,
// when the last one started, the screen area changed since the last presentation, and whether
// the display and back surfaces are to be exchanged.
#pragma once

#include <cstdint>

#include "base/rect.h"

namespace tsumugi {

struct FrameState {
  uint32_t framePeriod = 0;
  uint32_t lastTickTime = 0;
  bool swapPending = false;
  Rect dirtyRect;

  uint32_t SetFramePeriod(uint32_t ms) { return framePeriod = ms; }
  void RequestScreenSwap() { swapPending = true; }
  Rect AddDirtyRect(const Rect& rect) { return dirtyRect = UnionRect(dirtyRect, rect); }
  Rect AddDirtyArea(int32_t x, int32_t y, int32_t width, int32_t height) {
    return AddDirtyRect({x, y, x + width, y + height});
  }
};

}  // namespace tsumugi
