// Base of the MIDI player: one periodic timer whose calls run the derived class's body with the
// class's one lock held, never for a timer that has since been replaced or stopped.
#pragma once

#include <cstdint>
#include <mutex>

#include "platform/audio.h"

namespace tsumugi {

class MidiTimer {
 public:
  explicit MidiTimer(PeriodicTimer& timer) : timer_(timer) {}
  virtual ~MidiTimer();
  MidiTimer(const MidiTimer&) = delete;
  MidiTimer& operator=(const MidiTimer&) = delete;

 protected:
  // The timer's work, on the timer's thread, with `mutex_` held.
  virtual void OnTimer() = 0;

  // Guards everything the body touches, and this class's own state.
  mutable std::mutex mutex_;

  // Lock held. Keeps a running timer of the same period; otherwise starts one in its place.
  // Returns its id (0: none).
  uint32_t Start(uint32_t periodMs);
  // Lock held: no call reaches the body after this. Returns the timer that ran (0: none), for
  // Release.
  uint32_t Detach();
  // Stops a detached timer. From the body it only stops it; from any other thread it also waits
  // for a call in progress, which may be waiting for the lock: so there the lock must not be
  // held.
  void Release(uint32_t id);
  // From the body: Detach and Release at once.
  void Kill() { Release(Detach()); }

 private:
  static void Dispatch(void* context, uint32_t id);

  PeriodicTimer& timer_;
  uint32_t timerId_ = 0;
  uint32_t period_ = 0;
};

}  // namespace tsumugi
