// A 16-bit RGB555 top-down bitmap that owns its pixel memory, with an optional alpha plane, and
// ColourRef, which keeps the Win32 name and layout (COLORREF). Every drawing operation is a
// member.
#pragma once

#include <cstdint>
#include <memory>

#include "base/rect.h"
#include "platform/platform.h"

namespace tsumugi {

using ColourRef = uint32_t;  // 0x00BBGGRR

struct PictureServices;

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
  ColourRef GetPixel(int32_t x, int32_t y) const;
  // Decodes a picture file into the Surface at the picture's size (surface_load_image.cpp).
  bool LoadImage(const PictureServices& services, const ByteString& path);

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

  // Compositing. Each operation works on the rectangle (x, y, w, h) of this surface, clipped
  // (clip_rect.h); a failed clip draws nothing and returns false. The source operations read
  // source pixel (sx + i, sy + j) for destination pixel (x + i, y + j). Every operation that
  // combines source and destination pixels refuses (false, nothing drawn) when the source is
  // this surface and the requested rectangles overlap; Copy handles overlap itself. Levels are
  // script levels 0..255, compared as unsigned, so a negative level counts as above 255. A key
  // colour marks the source pixels that leave the destination unchanged.

  // d = s. Overlapping copies within one surface give the result of copying via a temporary.
  bool Copy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx, int32_t sy);
  bool CopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                 int32_t sy, ColourRef key);
  // d = floor(t s / 31) + floor((31 - t) d / 31), t = floor(level * 31 / 255). Level 0 draws
  // nothing (true), 255 and above copy.
  bool BlendCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                 int32_t sy, int32_t level);
  bool BlendCopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                      int32_t sy, ColourRef key, int32_t level);
  // min(d + s, 31) and max(d - s, 0) per channel.
  bool AddCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
               int32_t sy);
  bool SubtractCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                    int32_t sy);
  // d = floor(t s / 31). Level 0 fills black, 255 and above copy.
  bool DarkenCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                  int32_t sy, int32_t level);
  // As DarkenCopy for non-key pixels; level 0 darkens them to black.
  bool DarkenCopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                       int32_t sy, ColourRef key, int32_t level);
  // d = floor((31 - t) s / 31) + t. Level 0 copies, 255 and above fill white.
  bool WhitenCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                  int32_t sy, int32_t level);
  // As WhitenCopy for non-key pixels; level 255 and above whiten them to white.
  bool WhitenCopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                       int32_t sy, ColourRef key, int32_t level);
  // Weighted by the source's alpha plane; a source without one is copied.
  bool AlphaCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                 int32_t sy);
  // Each destination pixel becomes the average of a factor x factor block of the source, key
  // pixels counting as the destination pixel. (sx, sy) and the clipping are in reduced source
  // coordinates. Factor 1 is CopyKeyed; factors outside 1..4 fail.
  bool ShrinkCopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                       int32_t sy, ColourRef key, int32_t factor);

  // d = k over the rectangle, clipped to the surface.
  bool Fill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour);
  // Fill of a window rectangle; null fills the whole surface.
  bool FillRect(const Rect* rect, ColourRef colour);
  // d = floor(t k / 31) + floor((31 - t) d / 31). Level 0 draws nothing (true), 255 and above
  // fill with the colour.
  bool BlendFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour, int32_t level);
  bool AddFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour);
  bool SubtractFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour);
  // Fill with the colour darkened (channels floor(t k / 31)) or whitened (floor((31 - t) k / 31)
  // + t); levels above 255 count as 255.
  bool DarkenFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour, int32_t level);
  bool WhitenFill(int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour, int32_t level);

 private:
  // The clipped rectangle as rows of pixels, for the kernels.
  struct Area {
    uint16_t* dst = nullptr;
    const uint16_t* src = nullptr;
    int32_t x = 0, y = 0, w = 0, h = 0, sx = 0, sy = 0;
  };
  // True when src is this surface and the requested rectangles overlap.
  bool OverlapsSelf(const Surface& src, int32_t x, int32_t y, int32_t w, int32_t h, int32_t sx,
                    int32_t sy) const;
  bool ClipBlit(Area& area, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                int32_t sx, int32_t sy);
  bool FillPixel(int32_t x, int32_t y, int32_t w, int32_t h, uint16_t k);
  bool ScaleCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                 int32_t sy, const uint16_t* key, int32_t scaleLevel, uint16_t offset);

  int32_t width_ = 0;
  int32_t height_ = 0;
  int32_t bitsPerPixel_ = 0;
  int32_t stride_ = 0;
  std::unique_ptr<uint16_t[]> pixels_;
  std::unique_ptr<uint8_t[]> alpha_;
};

inline uint16_t ToRgb555(ColourRef c) {
  return static_cast<uint16_t>(((c >> 3) & 0x1F) << 10 | ((c >> 11) & 0x1F) << 5 |
                               ((c >> 19) & 0x1F));
}

inline uint8_t Expand5To8(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

inline ColourRef ToColourRef(uint16_t p) {
  return Expand5To8((p >> 10) & 0x1F) | Expand5To8((p >> 5) & 0x1F) << 8 |
         static_cast<ColourRef>(Expand5To8(p & 0x1F)) << 16;
}

}  // namespace tsumugi
