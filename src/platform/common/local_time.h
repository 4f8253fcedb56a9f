// The two local times the backends give `.now`: the machine's, and a virtual clock's —
// Monday 2001-01-01 00:00:00.000 plus its milliseconds, on the plain calendar with no time zone,
// so runs are reproducible and a game that waits for days still sees the date move on.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tsumugi {

// The system's local time now, as GetLocalTime gives it on Windows.
LocalTime SystemLocalTime();
LocalTime VirtualLocalTime(uint32_t ms);

}  // namespace tsumugi
