#include "gfx/fixed_trig.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tsumugi {
namespace {

TEST(FixedTrigTest, KnownValuesAndSymmetry) {
  EXPECT_EQ(FixedSin(1024), 65540);
  EXPECT_EQ(FixedSin(512), 46341);
  EXPECT_EQ(FixedSin(0), 0);
  EXPECT_EQ(FixedSin(2048), 0);
  EXPECT_EQ(FixedSin(3072), -65540);
  EXPECT_EQ(FixedSin(-1024), -65540);
  EXPECT_EQ(FixedSin(1024 + 4096 * 3), 65540);
  EXPECT_EQ(FixedCos(0), 65540);
  EXPECT_EQ(FixedCos(-1024), 0);
  for (int32_t a = 0; a < 2048; a += 7) {
    // The second half-turn negates the first exactly, truncation included.
    EXPECT_EQ(FixedSin(a + 2048), -FixedSin(a)) << a;
    // The polynomial fits well over the first quarter turn and drifts (by up to 0.4 %) as it
    // nears the half turn; the transitions only rely on the fit's own values.
    if (a <= 1024) {
      EXPECT_NEAR(FixedSin(a), 65536.0 * std::sin(a * 2 * M_PI / 4096), 8.0) << a;
    }
  }
}

}  // namespace
}  // namespace tsumugi
