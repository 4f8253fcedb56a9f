// The engine's own 16-bit picture format: "K16", the offset of the rows, the size, the bit
// count, a 256-entry RGB555 palette for 8 bits, and rows padded to 4 bytes, top row first.
#include "gfx/picture_decoders.h"

namespace tsumugi {
namespace {

constexpr size_t kMinK16Size = 52;
constexpr size_t kPaletteOffset = 28;
constexpr size_t kPaletteBytes = 512;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

bool DecodeK16(const uint8_t* data, size_t size, Surface& out) {
  if (size < kMinK16Size || data[0] != 'K' || data[1] != '1' || data[2] != '6') return false;
  uint32_t offset = ReadU32(data + 8);
  auto width = static_cast<int32_t>(ReadU32(data + 16));
  auto height = static_cast<int32_t>(ReadU32(data + 20));
  uint32_t bits = ReadU32(data + 24);
  if (!CreatePictureSurface(out, width, height)) return false;
  // Other bit counts leave the picture as created, and that is still a success.
  if (bits != 8 && bits != 16) return true;

  size_t pixelBytes = bits / 8;
  size_t rowBytes = (size_t(width) * pixelBytes + 3) & ~size_t{3};
  uint64_t needed =
      uint64_t{offset} + uint64_t(rowBytes) * uint64_t(height - 1) + uint64_t(width) * pixelBytes;
  if (needed > size) return false;
  if (bits == 8 && kPaletteOffset + kPaletteBytes > size) return false;
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* src = data + offset + rowBytes * size_t(y);
    uint16_t* dst = out.Row(y);
    if (bits == 8) {
      for (int32_t x = 0; x < width; ++x) dst[x] = ReadU16(data + kPaletteOffset + 2 * src[x]);
    } else {
      for (int32_t x = 0; x < width; ++x) dst[x] = ReadU16(src + 2 * x);
    }
  }
  return true;
}

}  // namespace tsumugi
