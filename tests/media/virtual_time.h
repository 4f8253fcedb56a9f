// A virtual clock for tests that drives the headless periodic timer one millisecond at a time,
// as the headless backend's clock does.
#pragma once

#include "platform/headless/virtual_periodic_timer.h"
#include "platform/platform.h"

namespace tsumugi::test {

class VirtualTime : public Clock {
 public:
  VirtualTime() : timer_(*this) {}

  uint32_t Now() override { return now_; }
  void Sleep(uint32_t ms) override { timer_.AdvanceClock(now_, now_ + ms); }
  LocalTime GetLocalTime() override { return {}; }

  void AdvanceTo(uint32_t ms) { timer_.AdvanceClock(now_, ms); }
  // A stall: the time moves on without any timer call in between.
  void JumpTo(uint32_t ms) { now_ = ms; }
  VirtualPeriodicTimer& timer() { return timer_; }

 private:
  uint32_t now_ = 0;
  VirtualPeriodicTimer timer_;
};

}  // namespace tsumugi::test
