// BMP files: the 32-bit path that keeps the fourth byte as opacity, and the DIB conversion for
// everything else.
#include <algorithm>
#include <cstring>

#include "gfx/dib_conversion.h"
#include "gfx/picture_decoders.h"

namespace tsumugi {
namespace {

constexpr size_t kFileHeaderSize = 14;
constexpr size_t kMinBmpSize = 54;

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

}  // namespace

bool StoreBgraRows(const uint8_t* rows, size_t available, int32_t width, int32_t height,
                   Surface& out) {
  if (width <= 0 || height <= 0) return true;
  size_t rowBytes = size_t(width) * 4;
  if (uint64_t(rowBytes) * uint64_t(height) > available) return false;
  if (!out.CreateAlpha()) return false;
  int32_t columns = std::min(width, out.Width());
  int32_t lines = std::min(height, out.Height());
  if (columns < out.Width() || lines < out.Height()) {
    std::memset(out.Alpha(), 0, size_t(out.Width()) * size_t(out.Height()));
  }
  for (int32_t y = 0; y < lines; ++y) {
    // The last stored row is the top of the picture.
    const uint8_t* src = rows + rowBytes * size_t(height - 1 - y);
    uint16_t* dst = out.Row(y);
    uint8_t* alpha = out.Alpha() + size_t(out.Width()) * size_t(y);
    for (int32_t x = 0; x < columns; ++x, src += 4) {
      dst[x] = PixelFromRgb(src[2], src[1], src[0]);
      alpha[x] = src[3];
    }
  }
  return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, Surface& out) {
  if (size < kMinBmpSize || data[0] != 'B' || data[1] != 'M') return false;
  uint32_t offset = ReadU32(data + 10);
  const uint8_t* header = data + kFileHeaderSize;
  bool core = ReadU32(header) == 12;
  // The OS/2 core header keeps 16-bit sizes and its bit count elsewhere.
  int32_t width = core ? ReadU16(data + 18) : static_cast<int32_t>(ReadU32(data + 18));
  int32_t height = core ? ReadU16(data + 20) : static_cast<int32_t>(ReadU32(data + 22));
  int32_t bits = core ? ReadU16(data + 24) : ReadU16(data + 28);
  // A negative height (top-down rows) cannot be created and so is refused here.
  if (!CreatePictureSurface(out, width, height)) return false;
  if (offset > size) return false;
  if (bits == 32 && !core) return StoreBgraRows(data + offset, size - offset, width, height, out);

  DibInfo dib;
  if (!ParseDibInfo(header, size - kFileHeaderSize, dib)) return false;
  return DrawDib(out, dib, data + offset, size - offset, width, height) != 0;
}

}  // namespace tsumugi
