/*
 * Builds a PNG in memory from 15-bit pixels and can store it in a file. EncodePng unpacks the rows
 * into RGB bytes, compresses them with zlib as one block and wraps the result in the three chunks
 * IHDR, IDAT and IEND. WritePng opens the file only after encoding has succeeded, so an image that
 * cannot be encoded leaves an existing file untouched.
 */
#include "platform/common/png_writer.h"

#include <zlib.h>

#include <cstdio>
#include <vector>

namespace tsumugi {

namespace {

// PNG stores its numbers with the high byte first.
void PutU32(std::vector<uint8_t>& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v >> 24));
  out.push_back(static_cast<uint8_t>(v >> 16));
  out.push_back(static_cast<uint8_t>(v >> 8));
  out.push_back(static_cast<uint8_t>(v));
}

// The length counts the data alone, while the checksum covers the type and the data; hence `start`
// is taken after the length is written.
void PutChunk(std::vector<uint8_t>& out, const char* type, const std::vector<uint8_t>& data) {
  PutU32(out, static_cast<uint32_t>(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  uLong crc = crc32(0, out.data() + start, static_cast<uInt>(out.size() - start));
  PutU32(out, static_cast<uint32_t>(crc));
}

// Repeats the top bits in the low ones so that the full range is reached: 31 becomes 248 | 7 =
// 255, 16 becomes 132 and 0 stays 0.
uint8_t Widen(uint32_t v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }

}  // namespace

bool EncodePng(const PixelView& image, std::vector<uint8_t>& png) {
  if (!image.pixels || image.width <= 0 || image.height <= 0) return false;
  std::vector<uint8_t> raw;
  raw.reserve(static_cast<size_t>(image.height) * (1 + 3 * image.width));
  for (int32_t y = 0; y < image.height; ++y) {
    raw.push_back(0);  // filter: none
    // `pitch` counts pixels, not bytes, because it is added to a pointer to 16-bit values.
    const uint16_t* row = image.pixels + static_cast<ptrdiff_t>(y) * image.pitch;
    for (int32_t x = 0; x < image.width; ++x) {
      uint16_t p = row[x];
      raw.push_back(Widen((p >> 10) & 0x1F));
      raw.push_back(Widen((p >> 5) & 0x1F));
      raw.push_back(Widen(p & 0x1F));
    }
  }
  // `packedSize` goes in as the room available, the worst case for this input, and comes back as
  // the bytes used; the resize below drops the rest.
  uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
  std::vector<uint8_t> packed(packedSize);
  if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) !=
      Z_OK) {
    return false;
  }
  packed.resize(packedSize);

  png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<uint8_t> header;
  PutU32(header, static_cast<uint32_t>(image.width));
  PutU32(header, static_cast<uint32_t>(image.height));
  header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
  PutChunk(png, "IHDR", header);
  PutChunk(png, "IDAT", packed);
  PutChunk(png, "IEND", {});
  return true;
}

bool WritePng(const std::string& path, const PixelView& image) {
  std::vector<uint8_t> png;
  if (!EncodePng(image, png)) return false;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) return false;
  bool ok = std::fwrite(png.data(), 1, png.size(), out) == png.size();
  // Closing comes first in the expression so that it also happens after a short write. Buffered
  // bytes may fail to reach the disk only at this point, so its result counts too.
  ok = std::fclose(out) == 0 && ok;
  return ok;
}

}  // namespace tsumugi
