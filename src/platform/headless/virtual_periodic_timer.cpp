#include "platform/headless/virtual_periodic_timer.h"

namespace tsumugi {

uint32_t VirtualPeriodicTimer::Start(uint32_t periodMs, Callback callback, void* context) {
  if (++lastId_ == 0) ++lastId_;
  id_ = lastId_;
  period_ = periodMs == 0 ? 1 : periodMs;
  due_ = clock_.Now() + period_;
  callback_ = callback;
  context_ = context;
  return id_;
}

void VirtualPeriodicTimer::Kill(uint32_t id) {
  if (id == id_) id_ = 0;
}

void VirtualPeriodicTimer::Advance(uint32_t now) {
  // The signed difference survives the clock's 32-bit wrap: now 5 against due 0xFFFFFFFE gives 7,
  // so the call is due.
  if (id_ == 0 || static_cast<int32_t>(now - due_) < 0) return;
  // Moved on before the callback, so a Start made inside it keeps its own due time.
  due_ += period_;
  callback_(context_, id_);
}

void VirtualPeriodicTimer::AdvanceClock(uint32_t& now, uint32_t to) {
  // Forward only, and by any distance: the virtual clock never wraps, and a wrap-aware test
  // would read a step of 2^31 ms or more as one backwards.
  while (now < to) {
    if (id_ == 0) {
      now = to;
      return;
    }
    ++now;
    Advance(now);
  }
}

}  // namespace tsumugi
