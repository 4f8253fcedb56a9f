/*
 * Turns decoded PNG pixels into RGB555, and lays RGB555 pixels out as a K16 file in memory.
 * PngPixelsToRgb555 leaves no gaps between rows, so its result suits EncodeK16 with a pitch equal
 * to the width. Only that first step can refuse a picture; EncodeK16 relies on its caller for
 * valid sizes.
 */
#include "k16_file.h"

#include <cstdio>

#include "gfx/picture_decoders.h"
#include "gfx/surface.h"

namespace tsumugi {
namespace {

constexpr size_t kHeaderSize = 28;
constexpr size_t kMinFileSize = 52;

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

// Accepts 0x80 (low bits clear) and 0x84 (level 16 widened: 128 + 4), but not 0x85.
bool FitsFiveBits(uint8_t v) { return (v & 7) == 0 || Expand5To8(v >> 3) == v; }

}  // namespace

std::vector<uint8_t> EncodeK16(const uint16_t* pixels, int32_t width, int32_t height,
                               int32_t pitch) {
  // Rounds up to a multiple of 4: width 3 takes 6 bytes, stored as 8.
  size_t rowBytes = (size_t(width) * 2 + 3) & ~size_t{3};
  std::vector<uint8_t> out(kHeaderSize + rowBytes * size_t(height), 0);
  // A 1x1 picture comes to 28 + 4 = 32 bytes, so 20 zeros follow.
  if (out.size() < kMinFileSize) out.resize(kMinFileSize, 0);
  out[0] = 'K';
  out[1] = '1';
  out[2] = '6';
  PutU32(out.data() + 8, kHeaderSize);
  PutU32(out.data() + 16, static_cast<uint32_t>(width));
  PutU32(out.data() + 20, static_cast<uint32_t>(height));
  PutU32(out.data() + 24, 16);
  for (int32_t y = 0; y < height; ++y) {
    // The pitch counts pixels, not bytes.
    const uint16_t* row = pixels + static_cast<ptrdiff_t>(y) * pitch;
    uint8_t* dst = out.data() + kHeaderSize + rowBytes * size_t(y);
    for (int32_t x = 0; x < width; ++x) {
      dst[2 * x] = static_cast<uint8_t>(row[x]);
      dst[2 * x + 1] = static_cast<uint8_t>(row[x] >> 8);
    }
  }
  return out;
}

bool PngPixelsToRgb555(const DecodedImage& image, bool quantize, std::vector<uint16_t>& out,
                       std::string& error) {
  out.clear();
  size_t channels = static_cast<size_t>(image.channels);
  size_t count = size_t(image.width) * size_t(image.height);
  if ((channels != 3 && channels != 4) || image.pixels.size() < count * channels) {
    error = "not an RGB picture";
    return false;
  }
  out.resize(count);
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* p = image.pixels.data() + i * channels;
    const char* fault = nullptr;
    // Tested even when quantizing, which cuts colour only.
    if (channels == 4 && p[3] != 255) {
      fault = "is not opaque, and K16 holds no transparency";
    } else if (!quantize && !(FitsFiveBits(p[0]) && FitsFiveBits(p[1]) && FitsFiveBits(p[2]))) {
      fault = "does not fit 5 bits per channel (--quantize keeps the top 5 bits of each)";
    }
    if (fault) {
      char where[64];
      // The width cannot be 0 here, since the loop would not have run.
      std::snprintf(where, sizeof where, "pixel (%zu, %zu) #%02X%02X%02X ", i % size_t(image.width),
                    i / size_t(image.width), p[0], p[1], p[2]);
      error = where;
      error += fault;
      out.clear();
      return false;
    }
    out[i] = PixelFromRgb(p[0], p[1], p[2]);
  }
  return true;
}

}  // namespace tsumugi
