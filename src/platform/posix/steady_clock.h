// timeGetTime, Sleep and GetLocalTime of the real machine, on the monotonic clock: milliseconds
// since the machine started, as a 32-bit count that wraps like timeGetTime. SteadyPeriodicTimer
// wakes on these same millisecond boundaries, so a timer call sees the clock freshly turned over.
#pragma once

#include "platform/platform.h"

namespace tsumugi {

class SteadyClock : public Clock {
 public:
  uint32_t Now() override;
  void Sleep(uint32_t ms) override;
  LocalTime GetLocalTime() override;
};

}  // namespace tsumugi
