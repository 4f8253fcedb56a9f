/*
 * Keeps a single timer whose due time moves on by whole periods; a second Start replaces the
 * first, whose id Kill then ignores.
 */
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
  while (static_cast<int32_t>(to - now) > 0) {
    if (id_ == 0) {
      now = to;
      return;
    }
    ++now;
    Advance(now);
  }
}

}  // namespace tsumugi
