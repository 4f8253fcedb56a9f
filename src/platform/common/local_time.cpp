/*
 * Fills a LocalTime either from the system clock or from a count of virtual milliseconds. The
 * first goes through the C library and the machine's time zone; the second uses calendar
 * arithmetic alone, so equal input gives equal output on any machine.
 */
#include "platform/common/local_time.h"

#include <chrono>
#include <ctime>

namespace tsumugi {

LocalTime SystemLocalTime() {
  auto now = std::chrono::system_clock::now();
  std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&seconds, &tm);
  LocalTime t;
  // `tm` counts years from 1900 and months from 0.
  t.year = tm.tm_year + 1900;
  t.month = tm.tm_mon + 1;
  t.day = tm.tm_mday;
  t.weekday = tm.tm_wday;
  t.hour = tm.tm_hour;
  t.minute = tm.tm_min;
  t.second = tm.tm_sec;
  // Taken from the same `now` as the seconds, not from a second clock reading.
  t.millisecond = static_cast<int32_t>(
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000);
  return t;
}

LocalTime VirtualLocalTime(uint32_t ms) {
  using namespace std::chrono;
  const milliseconds since{ms};
  // Whole days move the date and the rest becomes the time of day: 90061001 ms is one day and
  // 01:01:01.001, so Tuesday 2 January 2001.
  const sys_days day = sys_days{year{2001} / January / 1} + floor<days>(since);
  const year_month_day date{day};
  const hh_mm_ss time{since - floor<days>(since)};
  LocalTime t;
  t.year = static_cast<int32_t>(date.year());
  t.month = static_cast<int32_t>(static_cast<unsigned>(date.month()));
  t.day = static_cast<int32_t>(static_cast<unsigned>(date.day()));
  // Sunday is 0, as in `tm_wday`.
  t.weekday = static_cast<int32_t>(weekday{day}.c_encoding());
  t.hour = static_cast<int32_t>(time.hours().count());
  t.minute = static_cast<int32_t>(time.minutes().count());
  t.second = static_cast<int32_t>(time.seconds().count());
  t.millisecond = static_cast<int32_t>(time.subseconds().count());
  return t;
}

}  // namespace tsumugi
