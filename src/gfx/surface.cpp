#include "gfx/surface.h"

#include <algorithm>
#include <new>

namespace tsumugi {

bool Surface::Create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  int32_t stride = ((width * 16 + 31) / 32) * 4;
  size_t count = static_cast<size_t>(stride / 2) * static_cast<size_t>(height);
  std::unique_ptr<uint16_t[]> pixels(new (std::nothrow) uint16_t[count]);
  if (!pixels) return false;
  pixels_ = std::move(pixels);
  alpha_.reset();
  width_ = width;
  height_ = height;
  bitsPerPixel_ = 16;
  stride_ = stride;
  return true;
}

void Surface::Destroy() {
  pixels_.reset();
  alpha_.reset();
  width_ = height_ = bitsPerPixel_ = stride_ = 0;
}

bool Surface::SwapContents(Surface& other) {
  if (width_ != other.width_ || height_ != other.height_) return false;
  std::swap(pixels_, other.pixels_);
  std::swap(alpha_, other.alpha_);
  return true;
}

ColorRef Surface::GetPixel(int32_t x, int32_t y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return ToColorRef(Row(y)[x]);
}

bool Surface::CreateAlpha() {
  if (!pixels_) return false;
  alpha_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width_) * height_]);
  return alpha_ != nullptr;
}

bool Surface::Fill(int32_t x, int32_t y, int32_t w, int32_t h, ColorRef colour) {
  if (!pixels_) return false;
  Rect r = IntersectRect({x, y, x + w, y + h}, {0, 0, width_, height_});
  if (IsRectEmpty(r)) return true;
  uint16_t k = ToRgb555(colour);
  for (int32_t row = r.top; row < r.bottom; ++row) {
    std::fill(Row(row) + r.left, Row(row) + r.right, k);
  }
  return true;
}

}  // namespace tsumugi
