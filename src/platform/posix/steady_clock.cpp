/*
 * Serves clock calls from the standard steady clock, thread sleep and SystemLocalTime.
 */
#include "platform/posix/steady_clock.h"

#include <chrono>
#include <thread>

#include "platform/common/local_time.h"

namespace tsumugi {

uint32_t SteadyClock::Now() {
  auto since = std::chrono::steady_clock::now().time_since_epoch();
  // The cast keeps the low 32 bits: 4294967295 is followed by 0, after about 49.7 days.
  return static_cast<uint32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}

void SteadyClock::Sleep(uint32_t ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

LocalTime SteadyClock::GetLocalTime() { return SystemLocalTime(); }

}  // namespace tsumugi
