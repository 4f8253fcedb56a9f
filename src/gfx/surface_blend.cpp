// The combining copies: blend, add, subtract, darken and whiten, with the level ends that turn
// some of them into copies, fills or nothing.
#include "gfx/compositing_kernels.h"
#include "gfx/compositing_pixel.h"
#include "gfx/surface.h"

namespace tsumugi {

bool Surface::BlendCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                        int32_t sy, int32_t level) {
  // As unsigned, -1 becomes 4294967295 and takes the full-level path below.
  const uint32_t l = static_cast<uint32_t>(level);
  // Returns before any clipping, so level 0 succeeds even for a rectangle that lies wholly off the
  // surface.
  if (l == 0) return true;
  // Full level follows Copy's rules, not the blend's: overlapping rectangles within one surface
  // succeed at level 255 but are refused at 254.
  if (l >= 255) return Copy(x, y, w, h, src, sx, sy);
  if (OverlapsSelf(src, x, y, w, h, sx, sy)) return false;
  Area a;
  if (!ClipBlit(a, x, y, w, h, src, sx, sy)) return false;
  // TableLevel reduces the level to 0..31: 128 gives floor(128 * 31 / 255) = 15. Levels 1 to 8
  // give 0, which leaves the destination as it was.
  ActiveKernels().blend({a.dst, Pitch(), a.src, src.Pitch(), a.w, a.h}, TableLevel(l));
  return true;
}

bool Surface::BlendCopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                             int32_t sx, int32_t sy, ColourRef key, int32_t level) {
  const uint32_t l = static_cast<uint32_t>(level);
  if (l == 0) return true;
  if (l >= 255) return CopyKeyed(x, y, w, h, src, sx, sy, key);
  if (OverlapsSelf(src, x, y, w, h, sx, sy)) return false;
  Area a;
  if (!ClipBlit(a, x, y, w, h, src, sx, sy)) return false;
  // The key is compared at 5 bits per channel, so channel values 0xF8 and 0xFF, both 31 after
  // conversion, mark the same source pixels.
  ActiveKernels().blendKeyed({a.dst, Pitch(), a.src, src.Pitch(), a.w, a.h}, ToRgb555(key),
                             TableLevel(l));
  return true;
}

bool Surface::AddCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                      int32_t sy) {
  // The overlap test takes the rectangles as requested, before clipping, so a call can be refused
  // even if the clipped parts would not meet.
  if (OverlapsSelf(src, x, y, w, h, sx, sy)) return false;
  Area a;
  if (!ClipBlit(a, x, y, w, h, src, sx, sy)) return false;
  ActiveKernels().add({a.dst, Pitch(), a.src, src.Pitch(), a.w, a.h});
  return true;
}

bool Surface::SubtractCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                           int32_t sx, int32_t sy) {
  if (OverlapsSelf(src, x, y, w, h, sx, sy)) return false;
  Area a;
  if (!ClipBlit(a, x, y, w, h, src, sx, sy)) return false;
  ActiveKernels().subtract({a.dst, Pitch(), a.src, src.Pitch(), a.w, a.h});
  return true;
}

// Shared by the darkening and whitening copies: each channel becomes floor(scaleLevel * s / 31)
// plus the matching channel of offset. The callers handle the level ends and keep that sum within
// 31, so that no channel carries into its neighbour.
bool Surface::ScaleCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                        int32_t sy, const uint16_t* key, int32_t scaleLevel, uint16_t offset) {
  if (OverlapsSelf(src, x, y, w, h, sx, sy)) return false;
  Area a;
  if (!ClipBlit(a, x, y, w, h, src, sx, sy)) return false;
  BlitArea area = {a.dst, Pitch(), a.src, src.Pitch(), a.w, a.h};
  // The key is passed by pointer because every 16-bit value, black included, can be a key; null
  // means that there is none.
  if (key != nullptr) {
    ActiveKernels().scaleKeyed(area, *key, scaleLevel, offset);
  } else {
    ActiveKernels().scale(area, scaleLevel, offset);
  }
  return true;
}

bool Surface::DarkenCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                         int32_t sy, int32_t level) {
  const uint32_t l = static_cast<uint32_t>(level);
  // The fill never looks at the source, so here only this surface clips the rectangle, while at
  // other levels the source's edges cut it too.
  if (l == 0) return FillPixel(x, y, w, h, 0);
  if (l >= 255) return Copy(x, y, w, h, src, sx, sy);
  // At level 128, t is 15 and a channel of 20 becomes floor(15 * 20 / 31) = 9.
  return ScaleCopy(x, y, w, h, src, sx, sy, nullptr, TableLevel(l), 0);
}

bool Surface::DarkenCopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                              int32_t sx, int32_t sy, ColourRef key, int32_t level) {
  const uint32_t l = static_cast<uint32_t>(level);
  // Level 0 has no shortcut here: a plain fill would also paint over the pixels that the key
  // protects. It goes through ScaleCopy with a scale of 0, which turns the other pixels black.
  if (l >= 255) return CopyKeyed(x, y, w, h, src, sx, sy, key);
  const uint16_t k = ToRgb555(key);
  return ScaleCopy(x, y, w, h, src, sx, sy, &k, TableLevel(l), 0);
}

bool Surface::WhitenCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                         int32_t sy, int32_t level) {
  const uint32_t l = static_cast<uint32_t>(level);
  if (l == 0) return Copy(x, y, w, h, src, sx, sy);
  if (l >= 255) return FillPixel(x, y, w, h, kChannelMask);
  const int32_t t = TableLevel(l);
  // Scaling by 31 - t leaves room for the added t: a full channel gives (31 - t) + t = 31 and
  // never more. At level 128, a channel of 20 becomes floor(16 * 20 / 31) + 15 = 25.
  return ScaleCopy(x, y, w, h, src, sx, sy, nullptr, 31 - t, GreyPixel(t));
}

bool Surface::WhitenCopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                              int32_t sx, int32_t sy, ColourRef key, int32_t level) {
  const uint32_t l = static_cast<uint32_t>(level);
  if (l == 0) return CopyKeyed(x, y, w, h, src, sx, sy, key);
  // Full level cannot become a fill because of the key, so t is set to 31: the scale is 0 and the
  // offset alone makes the pixel white.
  const int32_t t = l >= 255 ? 31 : TableLevel(l);
  const uint16_t k = ToRgb555(key);
  return ScaleCopy(x, y, w, h, src, sx, sy, &k, 31 - t, GreyPixel(t));
}

}  // namespace tsumugi
