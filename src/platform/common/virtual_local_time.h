// The local time of a virtual clock: Monday 2001-01-01 00:00:00.000 plus its milliseconds, on the
// plain calendar with no time zone. Runs are reproducible, and a game that waits for days still
// sees the date move on.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tsumugi {

LocalTime VirtualLocalTime(uint32_t ms);

}  // namespace tsumugi
