// The clipping every compositing operation shares. A failed clip means: draw nothing, return
// false.
#pragma once

#include <cstdint>

namespace tsumugi {

// Clips the rectangle (x, y, w, h) of a dw x dh destination, read from source origin (sx, sy) of
// an sw x sh source, against both surfaces: first the source, then the destination, each axis
// in turn. On success every pixel (x + i, y + j), 0 <= i < w, 0 <= j < h, lies in the destination
// and (sx + i, sy + j) in the source. Sizes <= 0 (a surface that was never created) fail.
bool ClipBlitRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t dw, int32_t dh,
                  int32_t& sx, int32_t& sy, int32_t sw, int32_t sh);

// The destination half of ClipBlitRect.
bool ClipFillRect(int32_t& x, int32_t& y, int32_t& w, int32_t& h, int32_t dw, int32_t dh);

}  // namespace tsumugi
