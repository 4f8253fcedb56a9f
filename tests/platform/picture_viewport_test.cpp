// The picture's place in the window and the pointer mapped through it.
#include "platform/common/picture_viewport.h"

#include <gtest/gtest.h>

namespace tsumugi {
namespace {

TEST(PictureViewportTest, FitsByWholeNumbersAndCentres) {
  struct Case {
    int32_t windowW, windowH, x, y, w, h, scale;
  } cases[] = {
      {640, 480, 0, 0, 640, 480, 1},       {1280, 960, 0, 0, 1280, 960, 2},
      {1600, 1100, 160, 70, 1280, 960, 2},  // desktop full screen: bars on all sides
      {1919, 1080, 319, 60, 1280, 960, 2},  // an odd width rounds the bar down
      {320, 480, 0, 120, 320, 240, 1},      // smaller than the picture: shrunk, proportions kept
      {640, 100, 253, 0, 133, 100, 1},
  };
  for (const Case& c : cases) {
    const PictureViewport v = PictureViewport::Fit(c.windowW, c.windowH, 640, 480);
    EXPECT_EQ(v.x, c.x) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(v.y, c.y) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(v.w, c.w) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(v.h, c.h) << c.windowW << "x" << c.windowH;
    EXPECT_EQ(v.WholeScale(), c.scale) << c.windowW << "x" << c.windowH;
  }
}

TEST(PictureViewportTest, MapsThePointerBothWays) {
  const PictureViewport full = PictureViewport::Fit(1600, 1100, 640, 480);
  struct Case {
    int32_t wx, wy, px, py;
  } cases[] = {
      {160, 70, 0, 0},        {161, 71, 0, 0},        {162, 72, 1, 1},
      {1439, 1029, 639, 479}, {159, 69, -1, -1},  // beside the picture, rounded down
      {0, 0, -80, -35},       {1440, 1030, 640, 480},
  };
  for (const Case& c : cases) {
    int32_t px = 0, py = 0;
    full.ToPicture(c.wx, c.wy, px, py);
    EXPECT_EQ(px, c.px) << c.wx << "," << c.wy;
    EXPECT_EQ(py, c.py) << c.wx << "," << c.wy;
  }
  int32_t wx = 0, wy = 0;
  full.ToWindow(10, 20, wx, wy);
  EXPECT_EQ(wx, 180);
  EXPECT_EQ(wy, 110);
  // A degenerate window never divides by zero.
  const PictureViewport none = PictureViewport::Fit(0, 0, 640, 480);
  int32_t px = 0, py = 0;
  none.ToPicture(5, 5, px, py);
  EXPECT_GE(none.w, 1);
  EXPECT_GE(none.h, 1);
  EXPECT_GE(px, 0);
  EXPECT_GE(py, 0);
}

}  // namespace
}  // namespace tsumugi
