#include "gfx/clip_rect.h"

namespace tsumugi {
namespace {

// One axis against one surface of size `size`: `pos` is the coordinate clipped to the surface,
// `other` the matching coordinate on the other surface, which moves along. Works in 64 bits so
// that no sum of script values can overflow; the results always fit 32 bits again.
bool ClipAxis(int64_t& pos, int64_t& len, int64_t& other, int64_t size) {
  if (pos >= size) return false;
  if (pos < 0) {
    if (len + pos < 1) return false;
    len += pos;
    other -= pos;
    pos = 0;
    if (len > size) len = size;
  } else if (pos + len > size) {
    len = size - pos;
  }
  return true;
}

}  // namespace

bool ClipBlitRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t dw, int32_t dh,
                  int32_t& sx, int32_t& sy, int32_t sw, int32_t sh) {
  if (dw <= 0 || dh <= 0 || sw <= 0 || sh <= 0) return false;
  if (w <= 0 || h <= 0) return false;
  if (sx >= sw || sy >= sh) return false;
  int64_t x64 = x, y64 = y, w64 = w, h64 = h, sx64 = sx, sy64 = sy;
  if (!ClipAxis(sx64, w64, x64, sw) || !ClipAxis(sy64, h64, y64, sh)) return false;
  if (x64 >= dw || y64 >= dh) return false;
  if (!ClipAxis(x64, w64, sx64, dw) || !ClipAxis(y64, h64, sy64, dh)) return false;
  x = static_cast<int32_t>(x64);
  y = static_cast<int32_t>(y64);
  w = static_cast<int32_t>(w64);
  h = static_cast<int32_t>(h64);
  sx = static_cast<int32_t>(sx64);
  sy = static_cast<int32_t>(sy64);
  return true;
}

bool ClipFillRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t dw, int32_t dh) {
  if (dw <= 0 || dh <= 0) return false;
  if (w <= 0 || h <= 0) return false;
  if (x >= dw || y >= dh) return false;
  int64_t x64 = x, y64 = y, w64 = w, h64 = h, unused = 0;
  if (!ClipAxis(x64, w64, unused, dw) || !ClipAxis(y64, h64, unused, dh)) return false;
  x = static_cast<int32_t>(x64);
  y = static_cast<int32_t>(y64);
  w = static_cast<int32_t>(w64);
  h = static_cast<int32_t>(h64);
  return true;
}

}  // namespace tsumugi
