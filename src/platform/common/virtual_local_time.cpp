/*
 * Splits a millisecond count into whole days, added to a fixed start date, and a time of day,
 * without asking the system clock.
 */
#include "platform/common/virtual_local_time.h"

#include <chrono>

namespace tsumugi {

LocalTime VirtualLocalTime(uint32_t ms) {
  using namespace std::chrono;
  const milliseconds since{ms};
  // 90000000 ms is one day and 3600000 ms: the next day at 01:00.
  const sys_days day = sys_days{year{2001} / January / 1} + floor<days>(since);
  const year_month_day date{day};
  const hh_mm_ss time{since - floor<days>(since)};
  LocalTime t;
  t.year = static_cast<int32_t>(date.year());
  t.month = static_cast<int32_t>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int32_t>(static_cast<unsigned>(date.day()));
  // Counts from Sunday as 0.
  t.weekday = static_cast<int32_t>(weekday{day}.c_encoding());
  t.hour = static_cast<int32_t>(time.hours().count());
  t.minute = static_cast<int32_t>(time.minutes().count());
  t.second = static_cast<int32_t>(time.seconds().count());
  t.millisecond = static_cast<int32_t>(time.subseconds().count());
  return t;
}

}  // namespace tsumugi
