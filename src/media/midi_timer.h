// Base of the MIDI player: one periodic timer whose calls run the derived class's body, never
// two at once and never for a timer that has since been replaced or killed.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/audio.h"

namespace tsumugi {

class MidiTimer {
 public:
  explicit MidiTimer(PeriodicTimer& timer) : timer_(timer) {}
  virtual ~MidiTimer();
  MidiTimer(const MidiTimer&) = delete;
  MidiTimer& operator=(const MidiTimer&) = delete;

  // Keeps a running timer of the same period; otherwise replaces it. Returns its id (0: none).
  uint32_t Start(uint32_t periodMs);
  // Safe from either thread, and twice at once.
  void Kill();
  bool HasTimer() const { return timerId_.load() != 0; }

 protected:
  // The timer's work, on the timer's thread.
  virtual void OnTimer() = 0;

 private:
  static void Dispatch(void* context, uint32_t id);

  PeriodicTimer& timer_;
  std::atomic<uint32_t> timerId_{0};
  std::atomic<uint32_t> period_{0};
  std::atomic<bool> busy_{false};
};

}  // namespace tsumugi
