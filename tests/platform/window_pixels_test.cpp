// The picture scaled into a window's own pixels, and the window rectangle a change covers.
#include "platform/common/window_pixels.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsumugi {
namespace {

// Every window pixel of a whole redraw, in a window of the given size.
std::vector<uint32_t> Redraw(const std::vector<uint32_t>& picture, int32_t pw, int32_t ph,
                             int32_t ww, int32_t wh) {
  const PictureViewport view = PictureViewport::Fit(ww, wh, pw, ph);
  std::vector<uint32_t> window(static_cast<size_t>(ww) * wh, 0);
  const Rect area = WindowRectOf(view, {0, 0, pw, ph}, ww, wh);
  ScaleIntoWindow(picture.data(), pw, view, area, window.data() + area.top * ww + area.left,
                  ww * 4);
  return window;
}

TEST(WindowPixelsTest, WidensEachChannelAsTheSnapshotsDo) {
  const uint16_t pixels[] = {0x7FFF, 0x0000, 0x7C00, 0x03E0, 0x001F, 0x4210};
  const PixelView image{pixels, 3, 2, 3};
  uint32_t out[4] = {};
  WidenRgb555(image, {1, 0, 3, 2}, out, 2 * 4);
  EXPECT_EQ(out[0], 0x000000u);
  EXPECT_EQ(out[1], 0xFF0000u);
  EXPECT_EQ(out[2], 0x0000FFu);
  EXPECT_EQ(out[3], 0x848484u);
}

TEST(WindowPixelsTest, AChangeCoversItsScaledPixelsOnly) {
  // Twice the size, letterboxed in full screen: a 24-pixel cell is 48 window pixels.
  const PictureViewport full = PictureViewport::Fit(1600, 1100, 640, 480);
  EXPECT_EQ(WindowRectOf(full, {100, 100, 124, 124}, 1600, 1100),
            (Rect{160 + 200, 70 + 200, 160 + 248, 70 + 248}));
  // The window server may show less than the window's pixels hold: clipped to them.
  EXPECT_EQ(WindowRectOf(full, {600, 400, 640, 480}, 1400, 1000), (Rect{1360, 870, 1400, 1000}));
  // Shrunk: exactly the window pixels whose nearest picture pixel changed; a row no window
  // pixel shows covers nothing.
  const PictureViewport half = PictureViewport::Fit(320, 240, 640, 480);
  EXPECT_EQ(WindowRectOf(half, {1, 1, 3, 3}, 320, 240), (Rect{1, 1, 2, 2}));
  EXPECT_TRUE(IsRectEmpty(WindowRectOf(half, {1, 1, 3, 2}, 320, 240)));
  EXPECT_EQ(WindowRectOf(half, {0, 0, 3, 3}, 320, 240), (Rect{0, 0, 2, 2}));
}

TEST(WindowPixelsTest, ScalesByWholeNumbersPixelForPixel) {
  const int32_t pw = 4, ph = 3;
  std::vector<uint32_t> picture(pw * ph);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = 0x10101u * static_cast<uint32_t>(i + 1);
  // Three times the size with a bar of 2 pixels on the left and 1 on the top.
  const int32_t ww = 14, wh = 10;
  const std::vector<uint32_t> window = Redraw(picture, pw, ph, ww, wh);
  for (int32_t y = 0; y < wh; ++y) {
    for (int32_t x = 0; x < ww; ++x) {
      const bool inside = x >= 1 && x < 13 && y >= 0 && y < 9;
      const uint32_t expected = inside ? picture[(y / 3) * pw + (x - 1) / 3] : 0;
      EXPECT_EQ(window[y * ww + x], expected) << x << "," << y;
    }
  }
}

TEST(WindowPixelsTest, RedrawingAChangeMatchesRedrawingTheWhole) {
  const int32_t pw = 8, ph = 6, ww = 21, wh = 13;
  std::vector<uint32_t> before(pw * ph), after(pw * ph);
  for (size_t i = 0; i < before.size(); ++i) {
    before[i] = static_cast<uint32_t>(i);
    after[i] = static_cast<uint32_t>(i);
  }
  const Rect change{3, 2, 6, 5};
  for (int32_t y = change.top; y < change.bottom; ++y) {
    for (int32_t x = change.left; x < change.right; ++x) after[y * pw + x] = 0xABCDEF;
  }
  std::vector<uint32_t> window = Redraw(before, pw, ph, ww, wh);
  const PictureViewport view = PictureViewport::Fit(ww, wh, pw, ph);
  const Rect area = WindowRectOf(view, change, ww, wh);
  ScaleIntoWindow(after.data(), pw, view, area, window.data() + area.top * ww + area.left, ww * 4);
  EXPECT_EQ(window, Redraw(after, pw, ph, ww, wh));
}

}  // namespace
}  // namespace tsumugi
