#include "platform/posix/steady_periodic_timer.h"

#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>

#include <algorithm>

namespace tsumugi {

namespace {

using std::chrono::steady_clock;

// A little past the boundary, so that the millisecond has surely turned over when the call
// reads the clock.
constexpr auto kPastBoundary = std::chrono::microseconds(20);

// Cuts the time down to a whole millisecond before adding the step: 5.7 ms with a step of 1 gives
// 6.02 ms.
steady_clock::time_point NextBoundary(steady_clock::time_point now,
                                      std::chrono::milliseconds step) {
  auto whole = std::chrono::time_point_cast<std::chrono::milliseconds>(now);
  return whole + step + kPastBoundary;
}

// A low real-time priority keeps the ticks on time while every core is busy with ordinary work.
// The limit says how high an unprivileged thread may go; a privileged one may go anyway. Where
// neither allows it the request fails and the thread stays as it was.
void RaiseToRealTimePriority() {
  constexpr rlim_t kWanted = 10;
  rlimit limit{};
  rlim_t allowed = kWanted;
  if (getrlimit(RLIMIT_RTPRIO, &limit) == 0 && limit.rlim_cur != 0) {
    allowed = std::min(limit.rlim_cur, kWanted);
  }
  sched_param param{};
  param.sched_priority = std::max(static_cast<int>(allowed), sched_get_priority_min(SCHED_FIFO));
  pthread_setschedparam(pthread_self(), SCHED_FIFO, &param);
}

}  // namespace

SteadyPeriodicTimer::~SteadyPeriodicTimer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  changed_.notify_all();
  if (thread_.joinable()) thread_.join();
}

uint32_t SteadyPeriodicTimer::Start(uint32_t periodMs, Callback callback, void* context) {
  uint32_t id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (++lastId_ == 0) ++lastId_;
    id = id_ = lastId_;
    period_ = std::chrono::milliseconds(periodMs == 0 ? 1 : periodMs);
    callback_ = callback;
    context_ = context;
    if (!thread_.joinable()) {
      thread_ = std::thread([this] {
        RaiseToRealTimePriority();
        Run();
      });
    }
  }
  changed_.notify_all();
  return id;
}

void SteadyPeriodicTimer::Kill(uint32_t id) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (id_ == id) id_ = 0;
  // A callback that kills its own timer must not wait for itself to end.
  if (std::this_thread::get_id() == thread_.get_id()) return;
  changed_.wait(lock, [&] { return calling_ != id; });
}

void SteadyPeriodicTimer::Run() {
  std::unique_lock<std::mutex> lock(mutex_);
  uint32_t scheduled = 0;
  steady_clock::time_point next;
  while (!quit_) {
    if (id_ == 0) {
      changed_.wait(lock, [&] { return quit_ || id_ != 0; });
      continue;
    }
    uint32_t id = id_;
    if (scheduled != id) {
      scheduled = id;
      next = NextBoundary(steady_clock::now(), period_);
    }
    if (changed_.wait_until(lock, next, [&] { return quit_ || id_ != id; })) continue;

    calling_ = id;
    // Copied under the lock, because Start may replace both while the callback runs.
    Callback callback = callback_;
    void* context = context_;
    lock.unlock();
    callback(context, id);
    lock.lock();
    calling_ = 0;
    changed_.notify_all();

    // A call that came too late is not made up for: the next one waits for the next boundary.
    next += period_;
    auto now = steady_clock::now();
    if (next <= now) next = NextBoundary(now, period_);
  }
}

}  // namespace tsumugi
