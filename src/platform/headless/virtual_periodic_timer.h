// The headless periodic timer: it has no thread. The virtual clock drives it, calling Advance
// for each virtual millisecond it passes, so every timer call happens at an exact virtual time
// on the main thread and runs are repeatable.
#pragma once

#include <cstdint>

#include "platform/audio.h"
#include "platform/platform.h"

namespace tsumugi {

class VirtualPeriodicTimer : public PeriodicTimer {
 public:
  // `clock` is the virtual clock that drives this timer; Start reads it for the first due time.
  explicit VirtualPeriodicTimer(Clock& clock) : clock_(clock) {}

  uint32_t Start(uint32_t periodMs, Callback callback, void* context) override;
  void Kill(uint32_t id) override;

  // Makes the call that is due at virtual time `now`, if any. Call it once per millisecond,
  // after the clock shows `now`.
  void Advance(uint32_t now);
  // Moves a virtual clock's millisecond counter from `now` to `to`: one millisecond at a time,
  // each followed by Advance, and in one step while no timer runs.
  void AdvanceClock(uint32_t& now, uint32_t to);
  bool running() const { return id_ != 0; }

 private:
  Clock& clock_;
  uint32_t id_ = 0;
  uint32_t lastId_ = 0;
  uint32_t period_ = 1;
  uint32_t due_ = 0;
  Callback callback_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace tsumugi
