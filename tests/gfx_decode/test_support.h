// Fixtures shared by the decoder tests: little-endian writers, small BMP and PNG files made in
// code, and reading the corpora under tests/data.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "base/byte_string.h"
#include "gfx/surface.h"
#include "platform/platform.h"
#include "support/memory_file_system.h"

namespace tsumugi::test {

using Bytes = std::vector<uint8_t>;

// Uses the low 16 bits of v: 0x1234 becomes 34 12.
inline void PutU16(Bytes& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
inline void PutU32(Bytes& b, uint32_t v) {
  PutU16(b, v & 0xFFFF);
  PutU16(b, v >> 16);
}
// Overwrites four existing bytes; at + 4 must not exceed the size, since nothing checks it.
inline void PutU32At(Bytes& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Keeps the top 5 bits of each channel, with red highest and bit 15 clear: Rgb(255, 0, 0) is
// 0x7C00, Rgb(8, 8, 8) is 0x0421 and Rgb(7, 7, 7) is 0.
inline uint16_t Rgb(uint8_t r, uint8_t g, uint8_t b) {
  return static_cast<uint16_t>((r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// A BMP with a 40-byte (or larger) info header: palette entries as 0x00RRGGBB, masks written
// after the header for bit fields, and the pixel bytes exactly as given.
struct BmpLayout {
  int32_t width = 0;
  // Signed, because a negative height in a BMP means rows stored from the top down.
  int32_t height = 0;
  uint16_t bits = 24;
  uint32_t compression = 0;
  uint32_t headerSize = 40;
  uint32_t coloursUsed = 0;
  std::vector<uint32_t> palette;
  std::vector<uint32_t> masks;
  // Rows must already be padded to a multiple of four bytes.
  Bytes pixels;
};

inline Bytes MakeBmp(const BmpLayout& layout) {
  Bytes b = {'B', 'M'};
  PutU32(b, 0);  // file size, patched below
  PutU32(b, 0);
  PutU32(b, 0);  // pixel offset, patched below
  PutU32(b, layout.headerSize);
  PutU32(b, static_cast<uint32_t>(layout.width));
  PutU32(b, static_cast<uint32_t>(layout.height));
  PutU16(b, 1);
  PutU16(b, layout.bits);
  PutU32(b, layout.compression);
  PutU32(b, static_cast<uint32_t>(layout.pixels.size()));
  PutU32(b, 2835);
  PutU32(b, 2835);
  PutU32(b, layout.coloursUsed);
  PutU32(b, 0);
  size_t headerEnd = 14 + layout.headerSize;
  // Always 54 here, the 14-byte file header plus the 40 bytes written above.
  size_t maskAt = b.size();
  b.resize(headerEnd, 0);
  // Headers above 40 bytes hold the masks inside themselves, so headerSize must cover them: 52 for
  // three masks, 56 for four. With 40 bytes they follow the header.
  if (layout.headerSize > 40) {
    for (size_t i = 0; i < layout.masks.size(); ++i) PutU32At(b, maskAt + 4 * i, layout.masks[i]);
  } else {
    for (uint32_t m : layout.masks) PutU32(b, m);
  }
  // Little-endian writing turns 0x00RRGGBB into the B, G, R, 0 order of a BMP palette.
  for (uint32_t c : layout.palette) PutU32(b, c);
  // Taken after the masks and palette, as that is where the pixels start: two colours after a
  // 40-byte header give 62.
  PutU32At(b, 10, static_cast<uint32_t>(b.size()));
  b.insert(b.end(), layout.pixels.begin(), layout.pixels.end());
  PutU32At(b, 2, static_cast<uint32_t>(b.size()));
  return b;
}

inline uint32_t Crc32(const uint8_t* p, size_t n, uint32_t crc = 0) {
  // Inverting here and at the end lets a caller pass an earlier result as crc to continue it over
  // more bytes.
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) {
    crc ^= p[i];
    // The subtraction gives all ones when the low bit is set and 0 otherwise, so the polynomial is
    // applied without a branch.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
  }
  return ~crc;
}

inline void PutChunk(Bytes& png, const char* type, const Bytes& data) {
  // The checksum covers the type and the data, but the length before them counts the data alone.
  Bytes body(type, type + 4);
  body.insert(body.end(), data.begin(), data.end());
  for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(data.size() >> (8 * i)));
  png.insert(png.end(), body.begin(), body.end());
  uint32_t crc = Crc32(body.data(), body.size());
  for (int i = 3; i >= 0; --i) png.push_back(static_cast<uint8_t>(crc >> (8 * i)));
}

// A zlib stream of stored (uncompressed) blocks.
inline Bytes StoredZlib(const Bytes& raw) {
  Bytes z = {0x78, 0x01};
  size_t at = 0;
  // Runs at least once, so empty input still gets a final block.
  do {
    size_t n = std::min<size_t>(65535, raw.size() - at);
    // Set on the last block alone: 70000 bytes give a block of 65535 with 0, then one of 4465 with
    // 1.
    z.push_back(at + n == raw.size() ? 1 : 0);
    PutU16(z, static_cast<uint32_t>(n));
    PutU16(z, static_cast<uint32_t>(~n & 0xFFFF));
    z.insert(z.end(), raw.begin() + static_cast<ptrdiff_t>(at),
             raw.begin() + static_cast<ptrdiff_t>(at + n));
    at += n;
  } while (at < raw.size());
  // Adler-32 of the uncompressed bytes, stored high byte first; no input at all gives 1.
  uint32_t a = 1, b = 0;
  for (uint8_t c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  uint32_t adler = b << 16 | a;
  for (int i = 3; i >= 0; --i) z.push_back(static_cast<uint8_t>(adler >> (8 * i)));
  return z;
}

// A non-interlaced PNG; `rows` hold the packed samples of each row without the filter byte.
struct PngLayout {
  uint32_t width = 0;
  uint32_t height = 0;
  uint8_t depth = 8;
  uint8_t colourType = 2;
  // The number of rows and their lengths are not checked against width, height and depth.
  std::vector<Bytes> rows;
  Bytes palette;  // RGB triples
  Bytes transparency;
};

inline Bytes MakePng(const PngLayout& layout) {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  Bytes header;
  for (uint32_t v : {layout.width, layout.height}) {
    for (int i = 3; i >= 0; --i) header.push_back(static_cast<uint8_t>(v >> (8 * i)));
  }
  header.insert(header.end(), {layout.depth, layout.colourType, 0, 0, 0});
  PutChunk(png, "IHDR", header);
  // PNG requires the palette before the transparency, and both before the image data.
  if (!layout.palette.empty()) PutChunk(png, "PLTE", layout.palette);
  if (!layout.transparency.empty()) PutChunk(png, "tRNS", layout.transparency);
  Bytes raw;
  for (const Bytes& row : layout.rows) {
    // Filter type 0, so the row's bytes stand as they are.
    raw.push_back(0);
    raw.insert(raw.end(), row.begin(), row.end());
  }
  PutChunk(png, "IDAT", StoredZlib(raw));
  PutChunk(png, "IEND", {});
  return png;
}

inline std::filesystem::path TestData() { return TSUMUGI_TEST_DATA_DIR; }

// A corpus file that cannot be read fails the test: an empty result would pass every check that
// a file is refused.
inline Bytes ReadHostFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) ADD_FAILURE() << "cannot read " << path;
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every pixel of the surface, row by row, for comparisons that print well.
inline std::vector<uint16_t> PixelsOf(const Surface& s) {
  std::vector<uint16_t> out;
  for (int32_t y = 0; y < s.Height(); ++y) out.insert(out.end(), s.Row(y), s.Row(y) + s.Width());
  return out;
}

inline std::vector<uint8_t> AlphaOf(const Surface& s) {
  if (!s.Alpha()) return {};
  // Reads the alpha as one unbroken run of width times height bytes, multiplied as size_t so that
  // 32 bits can't overflow.
  return std::vector<uint8_t>(s.Alpha(), s.Alpha() + size_t(s.Width()) * size_t(s.Height()));
}

}  // namespace tsumugi::test
