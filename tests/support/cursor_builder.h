// Builds small Windows cursor files in memory: DIB entries of any depth with their masks, and
// PNG entries, so that tests can state a cursor's pixels and what the parser must make of them.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tsumugi::testing {

// One image of a cursor file. When png is set, the depth, palette, colour and mask are ignored,
// but the size and hot spot still go into the directory.
struct CursorSpec {
  int32_t width = 4;
  int32_t height = 4;
  // Must be 1, 4, 8, 24 or 32, the depths whose rows DibEntry can lay out.
  int32_t bitCount = 1;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint32_t> palette{0x000000, 0xFFFFFF};  // 0xRRGGBB; written as BGRX
  // What the colour bits hold at (x, y), top row first: a palette index, 0xRRGGBB for 24 bits,
  // 0xAARRGGBB for 32 bits.
  std::function<uint32_t(int32_t, int32_t)> colour = [](int32_t, int32_t) { return 0u; };
  // True sets the pixel's AND bit, which makes a black pixel transparent. Top row first, like
  // colour.
  std::function<bool(int32_t, int32_t)> mask = [](int32_t, int32_t) { return false; };
  // False leaves out the mask rows, while the header keeps its doubled height.
  bool withMask = true;
  std::string png;  // when set, the entry is this PNG instead of a DIB
};

inline void PutLe(std::string& out, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Lays out the header, palette, colour rows and mask rows in that order, with no bitmap file
// header in front.
inline std::string DibEntry(const CursorSpec& c) {
  std::string out;
  const uint32_t paletteCount = c.bitCount <= 8 ? static_cast<uint32_t>(c.palette.size()) : 0;
  PutLe(out, 40, 4);
  PutLe(out, static_cast<uint32_t>(c.width), 4);
  // A cursor's header counts the colour and mask rows together, so a 4-pixel image says 8.
  PutLe(out, static_cast<uint32_t>(c.height * 2), 4);
  PutLe(out, 1, 2);
  PutLe(out, static_cast<uint32_t>(c.bitCount), 2);
  PutLe(out, 0, 4);  // BI_RGB
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, 0, 4);
  PutLe(out, paletteCount, 4);
  PutLe(out, 0, 4);
  for (uint32_t i = 0; i < paletteCount; ++i) {
    uint32_t rgb = c.palette[i];
    out += static_cast<char>(rgb & 0xFF);
    out += static_cast<char>((rgb >> 8) & 0xFF);
    out += static_cast<char>((rgb >> 16) & 0xFF);
    out += '\0';
  }
  // Rows are padded to whole 32-bit units: 5 pixels of 24 bits are 120 bits, rounded up to 128, or
  // 16 bytes.
  const size_t xorStride = (static_cast<size_t>(c.width) * c.bitCount + 31) / 32 * 4;
  const size_t andStride = (static_cast<size_t>(c.width) + 31) / 32 * 4;
  for (int32_t y = c.height - 1; y >= 0; --y) {  // bottom-up
    std::string row(xorStride, '\0');
    for (int32_t x = 0; x < c.width; ++x) {
      uint32_t v = c.colour(x, y);
      switch (c.bitCount) {
        case 1:
          // The leftmost pixel takes the top bit: x = 9 goes to byte 1, bit 6.
          row[x / 8] = static_cast<char>(row[x / 8] | ((v & 1) << (7 - x % 8)));
          break;
        case 4:
          // The even pixel of a pair takes the high half of the byte.
          row[x / 2] = static_cast<char>(row[x / 2] | ((v & 0xF) << (x % 2 ? 0 : 4)));
          break;
        case 8:
          row[x] = static_cast<char>(v);
          break;
        case 24:
          // Blue comes first, so 0x112233 is stored as 33 22 11.
          row[x * 3] = static_cast<char>(v & 0xFF);
          row[x * 3 + 1] = static_cast<char>((v >> 8) & 0xFF);
          row[x * 3 + 2] = static_cast<char>((v >> 16) & 0xFF);
          break;
        default:
          for (int i = 0; i < 4; ++i) row[x * 4 + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
          break;
      }
    }
    out += row;
  }
  if (c.withMask) {
    for (int32_t y = c.height - 1; y >= 0; --y) {
      std::string row(andStride, '\0');
      for (int32_t x = 0; x < c.width; ++x) {
        if (c.mask(x, y)) row[x / 8] = static_cast<char>(row[x / 8] | (1 << (7 - x % 8)));
      }
      out += row;
    }
  }
  return out;
}

// An 8-bit RGBA PNG of the given 0xAARRGGBB pixels, top row first.
inline std::string RgbaPng(int32_t width, int32_t height, const std::vector<uint32_t>& argb) {
  auto putBe = [](std::string& out, uint32_t v) {
    for (int i = 3; i >= 0; --i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
  };
  // The length counts the data alone, but the checksum also covers the type, so the two are joined
  // first.
  auto chunk = [&putBe](std::string& out, const char* type, const std::string& data) {
    putBe(out, static_cast<uint32_t>(data.size()));
    std::string body = std::string(type, 4) + data;
    out += body;
    putBe(out, static_cast<uint32_t>(
                   crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
  };
  std::string raw;
  for (int32_t y = 0; y < height; ++y) {
    raw += '\0';  // no filter
    for (int32_t x = 0; x < width; ++x) {
      uint32_t p = argb[static_cast<size_t>(y) * width + x];
      // PNG wants red, green, blue, alpha, so alpha moves from the top of the value to the end.
      raw += static_cast<char>((p >> 16) & 0xFF);
      raw += static_cast<char>((p >> 8) & 0xFF);
      raw += static_cast<char>(p & 0xFF);
      raw += static_cast<char>(p >> 24);
    }
  }
  // compressBound gives the worst case; compress then puts the real length in packedSize, and the
  // rest is cut off.
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
           reinterpret_cast<const Bytef*>(raw.data()), raw.size());
  packed.resize(packedSize);
  std::string ihdr;
  putBe(ihdr, static_cast<uint32_t>(width));
  putBe(ihdr, static_cast<uint32_t>(height));
  ihdr += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA
  std::string out("\x89PNG\r\n\x1a\n", 8);
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", packed);
  chunk(out, "IEND", "");
  return out;
}

// Builds the bodies before the directory, because its entries state their sizes and positions.
inline std::string CursorFile(const std::vector<CursorSpec>& images) {
  std::string out;
  PutLe(out, 0, 2);
  PutLe(out, 2, 2);
  PutLe(out, static_cast<uint32_t>(images.size()), 2);
  std::vector<std::string> bodies;
  for (const CursorSpec& c : images) bodies.push_back(c.png.empty() ? DibEntry(c) : c.png);
  // The first body follows the 6-byte header and 16 bytes per entry: with two images, at 38.
  uint32_t offset = static_cast<uint32_t>(6 + 16 * images.size());
  for (size_t i = 0; i < images.size(); ++i) {
    const CursorSpec& c = images[i];
    // One byte each, so 256 is stored as 0, which the format reads as 256.
    out += static_cast<char>(c.width & 0xFF);
    out += static_cast<char>(c.height & 0xFF);
    out += '\0';
    out += '\0';
    // In a cursor these two fields hold the hot spot; an icon has planes and bit count here.
    PutLe(out, static_cast<uint32_t>(c.hotX), 2);
    PutLe(out, static_cast<uint32_t>(c.hotY), 2);
    PutLe(out, static_cast<uint32_t>(bodies[i].size()), 4);
    PutLe(out, offset, 4);
    offset += static_cast<uint32_t>(bodies[i].size());
  }
  for (const std::string& b : bodies) out += b;
  return out;
}

}  // namespace tsumugi::testing
