// The operations that take a colour instead of a source.
#include <algorithm>

#include "gfx/clip_rect.h"
#include "gfx/compositing_kernels.h"
#include "gfx/compositing_pixel.h"
#include "gfx/surface.h"

namespace tsumugi {

// Takes a pixel already in RGB555, so callers can pass a computed colour without converting it
// back. The clip narrows x, y, w and h in place, and the loop relies on those narrowed values to
// stay inside each row.
bool Surface::FillPixel(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t k) {
  if (!ClipFillRect(x, y, w, h, width_, height_)) return false;
  for (int32_t j = y; j < y + h; ++j) std::fill_n(Row(j) + x, w, k);
  return true;
}

bool Surface::Fill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour) {
  return FillPixel(x, y, w, h, ToRgb555(colour));
}

bool Surface::FillRect(const Rect* rect, ColourRef colour) {
  if (rect == nullptr) return Fill(0, 0, width_, height_, colour);
  // A width beyond 32 bits is as good as the largest one: the clip cuts it to the surface.
  auto length = [](int32_t from, int32_t to) {
    // The difference is taken in 64 bits because opposite extremes would overflow 32: from
    // -2000000000 to 2000000000 is 4000000000, cut to INT32_MAX. A reversed rectangle yields a
    // negative length, which is handed on to the clip.
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{to} - from, INT32_MIN, INT32_MAX));
  };
  return Fill(rect->left, rect->top, length(rect->left, rect->right),
              length(rect->top, rect->bottom), colour);
}

bool Surface::BlendFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
                        int32_t level) {
  const uint32_t l = static_cast<uint32_t>(level);
  // As in BlendCopy, level 0 succeeds without testing the rectangle.
  if (l == 0) return true;
  if (l >= 255) return Fill(x, y, w, h, colour);
  if (!ClipFillRect(x, y, w, h, width_, height_)) return false;
  // Row(y) + x is valid only because the clip above has succeeded.
  ActiveKernels().blendFill({Row(y) + x, Pitch(), w, h}, ToRgb555(colour), TableLevel(l));
  return true;
}

bool Surface::AddFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour) {
  if (!ClipFillRect(x, y, w, h, width_, height_)) return false;
  ActiveKernels().addFill({Row(y) + x, Pitch(), w, h}, ToRgb555(colour));
  return true;
}

bool Surface::SubtractFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour) {
  if (!ClipFillRect(x, y, w, h, width_, height_)) return false;
  ActiveKernels().subtractFill({Row(y) + x, Pitch(), w, h}, ToRgb555(colour));
  return true;
}

bool Surface::DarkenFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
                         int32_t level) {
  // One clamp covers both ends without special cases: level 0 gives t = 0 and black, 255 gives t =
  // 31 and the unchanged colour. A level of -1 is huge as unsigned and also ends at 255.
  const int32_t t = TableLevel(std::min(static_cast<uint32_t>(level), 255u));
  // The colour is the same for every pixel, so it is scaled once and the rest is a plain fill.
  return FillPixel(x, y, w, h, ScalePixel(ToRgb555(colour), ScaleMultiplier(t)));
}

bool Surface::WhitenFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
                         int32_t level) {
  const int32_t t = TableLevel(std::min(static_cast<uint32_t>(level), 255u));
  // At level 51, t is 6 and a channel of 10 becomes floor(25 * 10 / 31) + 6 = 14. The two parts
  // sum to at most 31 per channel, so a plain addition of whole pixels does not carry between
  // channels.
  const uint16_t k = ScalePixel(ToRgb555(colour), ScaleMultiplier(31 - t)) + GreyPixel(t);
  return FillPixel(x, y, w, h, k);
}

}  // namespace tsumugi
