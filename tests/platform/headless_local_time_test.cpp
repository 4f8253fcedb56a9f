// The headless local time: the calendar from Monday 2001-01-01 00:00:00.000 on, over the whole
// range of the virtual clock.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/headless/headless_platform.h"

namespace tsumugi {
namespace {

// Every field in one line, so that a failure shows the whole date it got.
std::string Format(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "%04d-%02d-%02d wd%d %02d:%02d:%02d.%03d", t.year, t.month,
                t.day, t.weekday, t.hour, t.minute, t.second, t.millisecond);
  return text;
}

struct LocalTimeCase {
  uint32_t ms;
  const char* want;  // weekday 0 is Sunday, as the real backend gives it
};

TEST(HeadlessLocalTime, FollowsTheCalendar) {
  const LocalTimeCase cases[] = {
      {0, "2001-01-01 wd1 00:00:00.000"},
      {86'399'999, "2001-01-01 wd1 23:59:59.999"},
      {86'400'000, "2001-01-02 wd2 00:00:00.000"},
      {518'400'000, "2001-01-07 wd0 00:00:00.000"},
      {2'678'399'999, "2001-01-31 wd3 23:59:59.999"},
      {2'678'400'000, "2001-02-01 wd4 00:00:00.000"},
      {2'721'600'000, "2001-02-01 wd4 12:00:00.000"},
      {2'764'800'000, "2001-02-02 wd5 00:00:00.000"},
      // The largest virtual time: 49 days 17:02:47.295.
      {0xFFFFFFFF, "2001-02-19 wd1 17:02:47.295"},
  };
  for (const LocalTimeCase& c : cases) {
    HeadlessPlatform headless;
    headless.Sleep(c.ms);
    ASSERT_EQ(headless.Now(), c.ms);
    EXPECT_EQ(Format(headless.GetLocalTime()), c.want) << c.ms << " ms";
  }
}

}  // namespace
}  // namespace tsumugi
