// The copies: plain, keyed, through the alpha plane and shrinking. Clipping and the level and
// same-surface rules are decided here; the pixel loops are the kernels'.
#include <cstdlib>
#include <cstring>

#include "gfx/clip_rect.h"
#include "gfx/compositing_kernels.h"
#include "gfx/surface.h"

namespace tsumugi {

bool Surface::OverlapsSelf(const Surface& src, int32_t x, int32_t y, int32_t w, int32_t h,
                           int32_t sx, int32_t sy) const {
  if (&src != this) return false;
  // Two equal-sized rectangles meet when their origins are closer than the size on both axes: with
  // w = 16, origins 0 and 10 overlap in x, while 0 and 16 only touch. The subtraction is done in
  // 64 bits so that extreme script coordinates cannot overflow.
  return std::llabs(int64_t{sx} - x) < w && std::llabs(int64_t{sy} - y) < h;
}

bool Surface::ClipBlit(Area& area, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                       int32_t sx, int32_t sy) {
  if (!ClipBlitRect(x, y, w, h, width_, height_, sx, sy, src.width_, src.height_)) return false;
  // The clip has adjusted the coordinates in place, so the pointers are formed only now; taken
  // from the requested values they could lie outside the pixel memory.
  area = {Row(y) + x, src.Row(sy) + sx, x, y, w, h, sx, sy};
  return true;
}

bool Surface::Copy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                   int32_t sy) {
  Area a;
  if (!ClipBlit(a, x, y, w, h, src, sx, sy)) return false;
  const size_t rowBytes = static_cast<size_t>(a.w) * sizeof(uint16_t);
  const ptrdiff_t dstPitch = Pitch(), srcPitch = src.Pitch();
  // The bounds are inclusive, so rectangles that merely touch also take this path; the row order
  // chosen below is right for them too.
  if (&src == this && a.sx <= a.x + a.w && a.x <= a.sx + a.w && a.sy <= a.y + a.h &&
      a.y <= a.sy + a.h) {
    if (a.sy < a.y) {
      // Rows move down: take the bottom row first so no source row is overwritten before use.
      for (int32_t j = a.h - 1; j >= 0; --j) {
        std::memcpy(a.dst + j * dstPitch, a.src + j * srcPitch, rowBytes);
      }
    } else if (a.sy > a.y) {
      // Rows move up, so the top row goes first. Source and destination are different rows here,
      // which is why memcpy is enough.
      for (int32_t j = 0; j < a.h; ++j) {
        std::memcpy(a.dst + j * dstPitch, a.src + j * srcPitch, rowBytes);
      }
    } else if (a.sx != a.x) {
      // Within the same rows a source and its destination can share pixels, which needs memmove.
      // With equal x as well, the copy would change nothing and is skipped.
      for (int32_t j = 0; j < a.h; ++j) {
        std::memmove(a.dst + j * dstPitch, a.src + j * srcPitch, rowBytes);
      }
    }
    return true;
  }
  // A clipped width equal to both surface widths means both start at column 0 and have the same
  // stride, so the rows are contiguous and one block copy, padding included, moves them all.
  if (a.w == width_ && a.w == src.width_) {
    std::memcpy(a.dst, a.src, static_cast<size_t>(a.h) * static_cast<size_t>(stride_));
    return true;
  }
  for (int32_t j = 0; j < a.h; ++j) {
    std::memcpy(a.dst + j * dstPitch, a.src + j * srcPitch, rowBytes);
  }
  return true;
}

bool Surface::CopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                        int32_t sy, ColourRef key) {
  if (OverlapsSelf(src, x, y, w, h, sx, sy)) return false;
  Area a;
  if (!ClipBlit(a, x, y, w, h, src, sx, sy)) return false;
  ActiveKernels().copyKeyed({a.dst, Pitch(), a.src, src.Pitch(), a.w, a.h}, ToRgb555(key));
  return true;
}

bool Surface::AlphaCopy(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
                        int32_t sy) {
  // Without a plane this follows Copy's rules, so overlap within one surface is then allowed.
  if (!src.alpha_) return Copy(x, y, w, h, src, sx, sy);
  if (OverlapsSelf(src, x, y, w, h, sx, sy)) return false;
  Area a;
  if (!ClipBlit(a, x, y, w, h, src, sx, sy)) return false;
  // The plane is packed: width bytes per row, no padding.
  const uint8_t* alpha = src.alpha_.get() + static_cast<ptrdiff_t>(a.sy) * src.width_ + a.sx;
  // The alpha rows step by src.width_, not by the pixel pitch: at a width of 3 the pixel rows
  // advance by 4 and the alpha rows by 3.
  ActiveKernels().alpha({a.dst, Pitch(), a.src, src.Pitch(), a.w, a.h}, alpha, src.width_);
  return true;
}

bool Surface::ShrinkCopyKeyed(int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                              int32_t sx, int32_t sy, ColourRef key, int32_t factor) {
  if (factor == 1) return CopyKeyed(x, y, w, h, src, sx, sy, key);
  if (factor < 1 || factor > 4) return false;
  // The division drops an incomplete block at the right or bottom: a source 101 pixels wide at
  // factor 4 offers 25 columns, and its last pixel is not read. The range check above must come
  // first, as it keeps a zero factor out of the division.
  if (!ClipBlitRect(x, y, w, h, width_, height_, sx, sy, src.width_ / factor,
                    src.height_ / factor)) {
    return false;
  }
  // sx and sy are scaled up only after the clip, which works in reduced units: a clipped sx of 5
  // at factor 4 starts at source column 20.
  BlitArea area = {Row(y) + x, Pitch(), src.Row(sy * factor) + sx * factor, src.Pitch(), w, h};
  // A shrink within one surface takes the scalar kernel, whether or not the rectangles meet.
  if (&src == this) {
    ShrinkKeyedScalar(area, ToRgb555(key), factor);
  } else {
    ActiveKernels().shrinkKeyed(area, ToRgb555(key), factor);
  }
  return true;
}

}  // namespace tsumugi
