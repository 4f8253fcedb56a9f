// A 16-bit RGB555 top-down bitmap that owns its pixel memory, with an optional alpha plane.
// Every drawing operation is a member.
#pragma once

#include <cstdint>
#include <memory>

#include "base/rect.h"
#include "platform/platform.h"

namespace tsumugi {

using ColorRef = uint32_t;  // 0x00BBGGRR

class Surface {
 public:
  Surface() = default;
  Surface(const Surface&) = delete;
  Surface& operator=(const Surface&) = delete;

  // False (and nothing changed) for a width or height <= 0 or when memory runs out.
  bool Create(int32_t width, int32_t height);
  void Destroy();
  // Exchanges pixels and alpha plane with a surface of the same size.
  bool SwapContents(Surface& other);
  ColorRef GetPixel(int32_t x, int32_t y) const;
  // Decodes a picture file into the Surface at the picture's size (surface_load_image.cpp).
  bool LoadImage(const ByteString& path);

  int32_t Width() const { return width_; }
  int32_t Height() const { return height_; }
  int32_t BitsPerPixel() const { return bitsPerPixel_; }
  int32_t Stride() const { return stride_; }     // bytes per row
  int32_t Pitch() const { return stride_ / 2; }  // pixels per row
  bool IsCreated() const { return pixels_ != nullptr; }
  uint16_t* Pixels() { return pixels_.get(); }
  const uint16_t* Pixels() const { return pixels_.get(); }
  uint16_t* Row(int32_t y) { return pixels_.get() + static_cast<ptrdiff_t>(y) * Pitch(); }
  const uint16_t* Row(int32_t y) const {
    return pixels_.get() + static_cast<ptrdiff_t>(y) * Pitch();
  }
  uint8_t* Alpha() { return alpha_.get(); }
  const uint8_t* Alpha() const { return alpha_.get(); }
  // Gives the surface an alpha plane of width x height bytes (contents undefined).
  bool CreateAlpha();
  void FreeAlpha() { alpha_.reset(); }
  PixelView View() const { return {pixels_.get(), width_, height_, Pitch()}; }

  // d = k over the rectangle, clipped to the surface.
  bool Fill(int32_t x, int32_t y, int32_t w, int32_t h, ColorRef colour);

 private:
  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bitsPerPixel_ = 0;
  int32_t stride_ = 0;
  std::unique_ptr<uint16_t[]> pixels_;
  std::unique_ptr<uint8_t[]> alpha_;
};

inline uint16_t ToRgb555(ColorRef c) {
  return static_cast<uint16_t>(((c >> 3) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 |
                               ((c >> 19) & 0x1F));
}

inline uint8_t Expand5To8(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

inline ColorRef ToColorRef(uint16_t p) {
  return Expand5To8((p >> 10) & 0x1F) | Expand5To8((p >> 5) & 0x1F) << 8 |
         static_cast<ColorRef>(Expand5To8(p & 0x1F)) << 16;
}

}  // namespace tsumugi
