// Work a backend's devices do on the main thread between the engine's messages: the real event
// pump runs every task on each of its passes, which is how devices that finish on other
// threads post their notifications to the engine's queue. Between passes the pump sleeps no
// longer than the tasks ask, so a device with nothing under way costs no wake-ups.
#pragma once

#include <cstdint>

namespace tsumugi {

class MessageQueue;

class MainThreadTask {
 public:
  // How often a task looks for what only another thread can tell (the mixer has read a sound
  // to its end) once its time has come.
  static constexpr uint32_t kPollMs = 4;

  virtual ~MainThreadTask() = default;
  virtual void RunOnMainThread(MessageQueue& queue) = 0;
  // In how many ms from `now` (on the clock the pump waits on) the task must run again: a
  // notification to post, the end of a sound, the next look at a movie. False while nothing
  // is under way.
  virtual bool NextRun(uint32_t now, uint32_t& inMs) = 0;
};

// Milliseconds from `now` to the clock time `time`; 0 once it has come (the clock wraps).
inline uint32_t MsUntil(uint32_t now, uint32_t time) {
  const auto ahead = static_cast<int32_t>(time - now);
  return ahead > 0 ? static_cast<uint32_t>(ahead) : 0;
}

}  // namespace tsumugi
