// The engine's own conversion of device-independent bitmaps into a Surface, covering what the
// system's conversion accepts: 1, 4, 8, 16, 24 and 32 bits, any palette size, uncompressed,
// RLE4, RLE8 and bit fields, the header versions 3 to 5 and the OS/2 core header.
#pragma once

#include <cstddef>
#include <cstdint>

#include "gfx/surface.h"

namespace tsumugi {

enum DibCompression : uint32_t {
  kDibRgb = 0,
  kDibRle8 = 1,
  kDibRle4 = 2,
  kDibBitFields = 3,
};

struct DibInfo {
  int32_t width = 0;
  int32_t height = 0;  // negative: rows stored top-down
  int32_t bitsPerPixel = 0;
  uint32_t compression = kDibRgb;
  uint32_t masks[3] = {};  // red, green, blue for 16 and 32 bits
  int32_t paletteSize = 0;
  uint16_t palette[256] = {};  // RGB555
};

// Reads a bitmap information block: a header of 12 (OS/2), 40, 52, 56, 108 or 124 bytes and
// the masks and colour table that follow it, all within `size` bytes. False for anything the
// conversion does not take: other header sizes, planes other than 1, a width <= 0 or height
// of 0, bit counts and compressions that do not go together, pictures over kMaxPicturePixels
// and colour tables that run past the block.
bool ParseDibInfo(const uint8_t* info, size_t size, DibInfo& out);

// Draws the bitmap onto `target` at (0, 0) as the system does for a width x height rectangle
// whose source starts at the bitmap's origin (the lower-left corner of a bottom-up bitmap, so
// a rectangle lower than the bitmap shows its bottom rows). Pixels outside the bitmap, the
// rectangle or the target are left alone, as are pixels that RLE data skips. Gives the number
// of scan lines drawn: 0 when uncompressed rows run past `bitsSize` or an RLE bitmap is
// top-down.
int32_t DrawDib(Surface& target, const DibInfo& dib, const uint8_t* bits, size_t bitsSize,
                int32_t width, int32_t height);

}  // namespace tsumugi
