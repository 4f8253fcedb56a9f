/*
 * Computes the picture's rectangle in the window and converts points between the two. Fit builds
 * the rectangle, and the conversions use its stored origin and sizes, so a resized window needs a
 * new Fit. Products are formed in 64 bits before dividing, and divisors are kept at 1 or more.
 */
#include "platform/common/picture_viewport.h"

#include <algorithm>

namespace tsumugi {

namespace {

// Rounds towards minus infinity, so a position one pixel left of the picture is -1, not 0.
int64_t FloorDiv(int64_t a, int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

}  // namespace

PictureViewport PictureViewport::Fit(int32_t windowWidth, int32_t windowHeight,
                                     int32_t pictureWidth, int32_t pictureHeight) {
  PictureViewport v;
  v.pictureWidth = std::max(1, pictureWidth);
  v.pictureHeight = std::max(1, pictureHeight);
  const int64_t ww = std::max(1, windowWidth), wh = std::max(1, windowHeight);
  // Integer division gives the whole scale, or 0 if the picture does not fit. A 640 x 480 picture
  // in a 1920 x 1080 window gets min(3, 2) = 2, so 1280 x 960 at 320, 60.
  const int64_t scale = std::min(ww / v.pictureWidth, wh / v.pictureHeight);
  int64_t w = 0, h = 0;
  if (scale >= 1) {
    w = v.pictureWidth * scale;
    h = v.pictureHeight * scale;
  } else if (ww * v.pictureHeight <= wh * v.pictureWidth) {
    w = ww;
    // The width is the tighter side here: a 320 x 400 window shows 640 x 480 as 320 x 240, with 80
    // pixels above and below.
    h = std::max<int64_t>(1, ww * v.pictureHeight / v.pictureWidth);
  } else {
    h = wh;
    w = std::max<int64_t>(1, wh * v.pictureWidth / v.pictureHeight);
  }
  v.w = static_cast<int32_t>(w);
  v.h = static_cast<int32_t>(h);
  v.x = static_cast<int32_t>((ww - w) / 2);
  v.y = static_cast<int32_t>((wh - h) / 2);
  return v;
}

// With a left edge of 320 and a scale of 2, window x 319 gives -640 / 1280, which FloorDiv makes
// -1; plain division would give 0, a pixel inside the picture.
void PictureViewport::ToPicture(int32_t wx, int32_t wy, int32_t& px, int32_t& py) const {
  px =
      static_cast<int32_t>(FloorDiv((static_cast<int64_t>(wx) - x) * pictureWidth, std::max(1, w)));
  py = static_cast<int32_t>(
      FloorDiv((static_cast<int64_t>(wy) - y) * pictureHeight, std::max(1, h)));
}

void PictureViewport::ToWindow(int32_t px, int32_t py, int32_t& wx, int32_t& wy) const {
  wx = static_cast<int32_t>(x + static_cast<int64_t>(px) * w / std::max(1, pictureWidth));
  wy = static_cast<int32_t>(y + static_cast<int64_t>(py) * h / std::max(1, pictureHeight));
}

// A shrunk picture divides to 0, which is raised to 1.
int32_t PictureViewport::WholeScale() const { return std::max(1, w / std::max(1, pictureWidth)); }

}  // namespace tsumugi
