// The clock the scenario sees: the machine's clock, standing still while an engine overlay
// (history, menu) has the game paused, so that waits and timers resume where they were.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tsumugi {

class ScenarioClock : public Clock {
 public:
  explicit ScenarioClock(Clock& machine) : machine_(machine) {}

  uint32_t Now() override { return paused_ ? pausedAt_ - offset_ : machine_.Now() - offset_; }
  void Sleep(uint32_t ms) override { machine_.Sleep(ms); }
  LocalTime GetLocalTime() override { return machine_.GetLocalTime(); }

  void Pause() {
    if (paused_) return;
    paused_ = true;
    pausedAt_ = machine_.Now();
  }
  void Resume() {
    if (!paused_) return;
    paused_ = false;
    offset_ += machine_.Now() - pausedAt_;
  }
  bool Paused() const { return paused_; }
  // A scenario time on the machine's clock.
  uint32_t ToMachine(uint32_t scenarioTime) const { return scenarioTime + offset_; }

 private:
  Clock& machine_;
  bool paused_ = false;
  uint32_t pausedAt_ = 0;
  uint32_t offset_ = 0;  // the time spent paused so far
};

}  // namespace tsumugi
