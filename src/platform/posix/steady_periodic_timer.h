// timeSetEvent's periodic timer as one thread that sleeps until the next millisecond boundary
// of the monotonic clock and makes the call there. The thread is made on the first Start and
// kept until the timer is destroyed; Kill and Start only change what it does next.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "platform/audio.h"

namespace tsumugi {

class SteadyPeriodicTimer : public PeriodicTimer {
 public:
  SteadyPeriodicTimer() = default;
  ~SteadyPeriodicTimer() override;
  SteadyPeriodicTimer(const SteadyPeriodicTimer&) = delete;
  SteadyPeriodicTimer& operator=(const SteadyPeriodicTimer&) = delete;

  uint32_t Start(uint32_t periodMs, Callback callback, void* context) override;
  void Kill(uint32_t id) override;

 private:
  void Run();

  std::mutex mutex_;
  std::condition_variable changed_;
  std::thread thread_;
  bool quit_ = false;
  uint32_t id_ = 0;  // the running timer, 0 = none
  uint32_t lastId_ = 0;
  uint32_t calling_ = 0;  // the timer whose call is in progress, 0 = none
  std::chrono::milliseconds period_{1};
  Callback callback_ = nullptr;
  void* context_ = nullptr;
};

}  // namespace tsumugi
