/*
 * Widens 16-bit picture pixels to 32 bits and scales part of a picture into a window. WindowRectOf
 * goes from picture to window and rounds up, while ScaleIntoWindow goes from window to picture and
 * rounds down; the two must stay matched, or a changed rectangle would redraw the wrong window
 * pixels.
 */
#include "platform/common/window_pixels.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace tsumugi {

namespace {

// Rounds up for an a of 0 or more and a positive b: 7 over 3 gives 3.
int64_t CeilDiv(int64_t a, int64_t b) { return (a + b - 1) / b; }

}  // namespace

void WidenRgb555(const PixelView& image, const Rect& rect, uint32_t* to, int32_t toPitchBytes) {
  for (int32_t y = rect.top; y < rect.bottom; ++y) {
    const uint16_t* from = image.pixels + static_cast<ptrdiff_t>(y) * image.pitch + rect.left;
    // This pitch is in bytes while the image's is in pixels, hence the casts.
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(to) +
                                            static_cast<ptrdiff_t>(y - rect.top) * toPitchBytes);
    for (int32_t x = 0; x < rect.Width(); ++x) {
      const uint32_t p = from[x];
      const uint32_t r5 = (p >> 10) & 0x1F, g5 = (p >> 5) & 0x1F, b5 = p & 0x1F;
      // Repeating the top bits at the bottom spreads 0..31 over the full 0..255: 16 becomes 132
      // and 31 becomes 255.
      row[x] = ((r5 << 3) | (r5 >> 2)) << 16 | ((g5 << 3) | (g5 >> 2)) << 8 | (b5 << 3) | (b5 >> 2);
    }
  }
}

Rect WindowRectOf(const PictureViewport& view, const Rect& rect, int32_t windowWidth,
                  int32_t windowHeight) {
  // Window pixel x shows picture pixel floor((x - view.x) * pictureWidth / view.w), so the first
  // one that shows picture column c is view.x + ceil(c * view.w / pictureWidth).
  const int64_t pw = std::max(1, view.pictureWidth), ph = std::max(1, view.pictureHeight);
  auto at = [](int64_t origin, int64_t c, int64_t size, int64_t picture) {
    return static_cast<int32_t>(origin + CeilDiv(c * size, picture));
  };
  // Right and bottom are rounded like left and top, so neighbouring rectangles meet without gap or
  // overlap. For 640 columns over 960 pixels, column 1 starts at 2 and column 2 at 3.
  const Rect scaled{at(view.x, rect.left, view.w, pw), at(view.y, rect.top, view.h, ph),
                    at(view.x, rect.right, view.w, pw), at(view.y, rect.bottom, view.h, ph)};
  return IntersectRect(scaled, {0, 0, windowWidth, windowHeight});
}

void ScaleIntoWindow(const uint32_t* picture, int32_t picturePitch, const PictureViewport& view,
                     const Rect& area, uint32_t* to, int32_t toPitchBytes) {
  if (IsRectEmpty(area) || view.w <= 0 || view.h <= 0) return;
  const int64_t pw = view.pictureWidth, ph = view.pictureHeight;
  std::vector<int32_t> column(static_cast<size_t>(area.Width()));
  for (int32_t x = area.left; x < area.right; ++x) {
    // The same for every row, so the division is done once per column.
    column[x - area.left] = static_cast<int32_t>((x - view.x) * pw / view.w);
  }
  // No row matches -1, so the first one is always built from the picture.
  int32_t previousSource = -1;
  const uint32_t* previousRow = nullptr;
  for (int32_t y = area.top; y < area.bottom; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(reinterpret_cast<uint8_t*>(to) +
                                            static_cast<ptrdiff_t>(y - area.top) * toPitchBytes);
    const int32_t source = static_cast<int32_t>((y - view.y) * ph / view.h);
    if (source == previousSource) {
      // Scaled up, the rows of one picture row are alike.
      std::memcpy(row, previousRow, static_cast<size_t>(area.Width()) * sizeof(uint32_t));
    } else {
      const uint32_t* from = picture + static_cast<ptrdiff_t>(source) * picturePitch;
      for (int32_t x = 0; x < area.Width(); ++x) row[x] = from[column[x]];
    }
    previousSource = source;
    previousRow = row;
  }
}

}  // namespace tsumugi
