/*
 * Manages the memory of a 16-bit bitmap and its optional alpha plane. Create sets the size and the
 * row stride that Row and the drawing operations rely on, and drops any earlier alpha plane;
 * CreateAlpha therefore comes after it. Destroy returns everything to zero and null, the state
 * IsCreated reports as false.
 */
#include "gfx/surface.h"

#include <new>
#include <utility>

namespace tsumugi {

bool Surface::Create(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  // Rows are padded to whole 4-byte units: a width of 3 gives (48 + 31) / 32 * 4 = 8 bytes, a
  // pitch of 4 pixels. The 64-bit sum keeps large widths from overflowing before the range check.
  int64_t stride64 = ((int64_t{width} * 16 + 31) / 32) * 4;
  if (stride64 > INT32_MAX) return false;
  int32_t stride = static_cast<int32_t>(stride64);
  size_t count = static_cast<size_t>(stride / 2) * static_cast<size_t>(height);
  std::unique_ptr<uint16_t[]> pixels(new (std::nothrow) uint16_t[count]);
  if (!pixels) return false;
  // Members change only after the allocation has succeeded, so a failed Create leaves the old
  // picture usable.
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
  // Equal sizes also mean equal strides, so exchanging the two pointers is enough and no pixel is
  // copied.
  if (width_ != other.width_ || height_ != other.height_) return false;
  std::swap(pixels_, other.pixels_);
  std::swap(alpha_, other.alpha_);
  return true;
}

ColourRef Surface::GetPixel(int32_t x, int32_t y) const {
  if (!pixels_ || x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
  return ToColourRef(Row(y)[x]);
}

bool Surface::CreateAlpha() {
  if (!pixels_) return false;
  alpha_.reset(new (std::nothrow) uint8_t[static_cast<size_t>(width_) * height_]);
  return alpha_ != nullptr;
}

}  // namespace tsumugi
