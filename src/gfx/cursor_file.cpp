/*
 * Turns the bytes of a Windows cursor file into one 32-bit ARGB image with a hotspot. The
 * directory pass checks the header of each image and records its size, depth and place in the
 * file; then one entry is picked and its pixels are decoded. DIB entries go through the same
 * layout reader in both passes, so the pixel loops use offsets and lengths already checked against
 * the entry's size. PNG entries are recognised by their signature and handed to the caller's
 * decoder. Failures return false with a reason in `why`, and nothing is kept between calls.
 */
#include "gfx/cursor_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tsumugi {

namespace {

constexpr int32_t kMaxSide = 256;  // the largest image an icon directory can describe
constexpr size_t kDirectoryHeader = 6;
constexpr size_t kDirectoryEntry = 16;
constexpr uint32_t kMinInfoHeader = 40;  // BITMAPINFOHEADER; V4 and V5 headers are longer
constexpr uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};

// Values are assembled byte by byte, least significant first, so they may lie at odd offsets. The
// callers check that the bytes exist.
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint32_t U32BigEndian(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 |
         static_cast<uint32_t>(p[2]) << 8 | static_cast<uint32_t>(p[3]);
}

// The size test comes first, so an entry shorter than eight bytes is not read past its end.
bool IsPng(const uint8_t* p, size_t size) {
  return size >= sizeof kPngSignature && std::equal(kPngSignature, kPngSignature + 8, p);
}

// The layout of a DIB entry: where its parts start and how long they are.
struct DibLayout {
  uint32_t headerSize = 0;
  int32_t width = 0, height = 0, bitCount = 0;
  uint32_t paletteCount = 0;
  size_t xorStride = 0, andStride = 0;
  size_t paletteAt = 0, xorAt = 0, andAt = 0;  // offsets inside the entry
  bool hasMask = false;
};

// Fills `out` only when all checks pass. `size` is the entry's length, not the file's, so the
// parts must lie inside their own entry.
bool ReadDibLayout(const uint8_t* p, uint32_t size, DibLayout& out, std::string& why) {
  if (size < kMinInfoHeader) {
    why = "image header is truncated";
    return false;
  }
  DibLayout d;
  d.headerSize = U32(p);
  const int32_t width = static_cast<int32_t>(U32(p + 4));
  const int32_t doubledHeight = static_cast<int32_t>(U32(p + 8));
  d.bitCount = U16(p + 14);
  const uint32_t compression = U32(p + 16);
  const uint32_t coloursUsed = U32(p + 32);
  if (d.headerSize < kMinInfoHeader || d.headerSize > size) {
    why = "image header has a bad size";
    return false;
  }
  // The height counts the colour rows and the mask rows together.
  if (width < 1 || width > kMaxSide || doubledHeight < 2 || doubledHeight > 2 * kMaxSide) {
    why = "image size is out of range";
    return false;
  }
  d.width = width;
  d.height = doubledHeight / 2;
  if (d.bitCount != 1 && d.bitCount != 4 && d.bitCount != 8 && d.bitCount != 24 &&
      d.bitCount != 32) {
    why = "image has " + std::to_string(d.bitCount) + " bits per pixel";
    return false;
  }
  if (compression != 0) {
    why = "image is compressed";
    return false;
  }
  const uint32_t fullPalette = d.bitCount <= 8 ? 1u << d.bitCount : 0;
  if (d.bitCount <= 8) {
    // Zero colours used stands for the full table, 16 colours at 4 bits. A table longer than the
    // depth can index is refused.
    d.paletteCount = coloursUsed == 0 ? fullPalette : coloursUsed;
    if (d.paletteCount > fullPalette) {
      why = "image palette is too long";
      return false;
    }
  } else {
    // Deep images may carry an optional palette, which only pushes the pixels back.
    if (coloursUsed > 256) {
      why = "image palette is too long";
      return false;
    }
    d.paletteCount = coloursUsed;
  }
  d.xorStride = (static_cast<size_t>(d.width) * d.bitCount + 31) / 32 * 4;
  d.andStride = (static_cast<size_t>(d.width) + 31) / 32 * 4;
  d.paletteAt = d.headerSize;
  // For a 32 x 32 image of 4 bits with a 40-byte header and 16 colours, the palette starts at 40,
  // the colour rows at 40 + 64 = 104 and the mask at 104 + 32 * 16 = 616, and the mask ends at 616
  // + 32 * 4 = 744.
  d.xorAt = d.paletteAt + static_cast<size_t>(d.paletteCount) * 4;
  d.andAt = d.xorAt + d.xorStride * static_cast<size_t>(d.height);
  const size_t end = d.andAt + d.andStride * static_cast<size_t>(d.height);
  // hasMask stays false when a 32-bit image has all its colour rows but a missing or cut mask; the
  // decoder must then leave the mask alone.
  if (end <= size) {
    d.hasMask = true;
  } else if (d.bitCount != 32 || d.andAt > size) {
    // Only an image with its own alpha can do without the mask.
    why = "image data is truncated";
    return false;
  }
  out = d;
  return true;
}

bool ReadPngSize(const uint8_t* p, uint32_t size, int32_t& width, int32_t& height,
                 std::string& why) {
  // The signature, then the IHDR chunk: length 13, "IHDR", width and height.
  if (size < 8 + 8 + 13 + 4 || U32BigEndian(p + 8) != 13 || std::memcmp(p + 12, "IHDR", 4) != 0) {
    why = "PNG image header is damaged";
    return false;
  }
  // The range is tested on the unsigned values, so a huge number is refused rather than turned
  // negative by the cast.
  const uint32_t w = U32BigEndian(p + 16), h = U32BigEndian(p + 20);
  if (w < 1 || w > kMaxSide || h < 1 || h > kMaxSide) {
    why = "image size is out of range";
    return false;
  }
  width = static_cast<int32_t>(w);
  height = static_cast<int32_t>(h);
  return true;
}

// Palette entries are four bytes, blue, green, red and one that is ignored, so the hex bytes 10 20
// 30 00 become 0x302010.
uint32_t PaletteColour(const uint8_t* palette, uint32_t count, uint32_t index) {
  // An index past a short palette reads as black rather than past the table.
  if (index >= count) return 0;
  const uint8_t* c = palette + static_cast<size_t>(index) * 4;
  return static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[0];
}

}  // namespace

// One bad image fails the whole file, even if it is not the one that would be chosen. After such a
// failure `out` may hold the entries before it.
bool ReadCursorDirectory(const uint8_t* data, size_t size, std::vector<CursorEntry>& out,
                         std::string& why) {
  out.clear();
  if (size >= 4 && std::memcmp(data, "RIFF", 4) == 0) {
    why = "animated cursors are not supported";
    return false;
  }
  if (size < kDirectoryHeader) {
    why = "file is too short for a cursor directory";
    return false;
  }
  if (U16(data) != 0 || U16(data + 2) != 2) {
    why = "not a cursor file";
    return false;
  }
  const size_t count = U16(data + 4);
  if (count == 0) {
    why = "cursor file has no images";
    return false;
  }
  if (size < kDirectoryHeader + count * kDirectoryEntry) {
    why = "cursor directory is truncated";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    const uint8_t* d = data + kDirectoryHeader + i * kDirectoryEntry;
    CursorEntry entry;
    entry.hotX = U16(d + 4);
    entry.hotY = U16(d + 6);
    entry.size = U32(d + 8);
    entry.offset = U32(d + 12);
    // The sum is taken in 64 bits; in 32 bits an offset of 0xFFFFFFF0 with a size of 0x20 would
    // wrap to 0x10 and pass.
    if (static_cast<uint64_t>(entry.offset) + entry.size > size) {
      why = "image " + std::to_string(i) + " lies outside the file";
      return false;
    }
    const uint8_t* image = data + entry.offset;
    std::string reason;
    if (IsPng(image, entry.size)) {
      entry.png = true;
      entry.bitCount = 32;
      if (!ReadPngSize(image, entry.size, entry.width, entry.height, reason)) {
        why = "image " + std::to_string(i) + ": " + reason;
        return false;
      }
    } else {
      DibLayout layout;
      if (!ReadDibLayout(image, entry.size, layout, reason)) {
        why = "image " + std::to_string(i) + ": " + reason;
        return false;
      }
      entry.width = layout.width;
      entry.height = layout.height;
      entry.bitCount = layout.bitCount;
    }
    out.push_back(entry);
  }
  return true;
}

size_t ChooseCursorEntry(const std::vector<CursorEntry>& entries) {
  size_t best = 0;
  auto distance = [](const CursorEntry& c) {
    // Adds up how far the two sides are from 32: a 48 x 48 image scores 32, so a 32 x 32 one beats
    // it whatever their depths.
    return std::abs(c.width - 32) + std::abs(c.height - 32);
  };
  for (size_t i = 1; i < entries.size(); ++i) {
    const CursorEntry& c = entries[i];
    const CursorEntry& b = entries[best];
    // Both comparisons are strict, so on a full tie the earlier entry stays.
    if (distance(c) < distance(b) || (distance(c) == distance(b) && c.bitCount > b.bitCount)) {
      best = i;
    }
  }
  return best;
}

bool DecodeCursorEntry(const uint8_t* data, size_t size, const CursorEntry& entry,
                       const CursorPngDecoder* png, CursorImage& out, std::string& why,
                       int32_t* inverted) {
  if (inverted) *inverted = 0;
  if (static_cast<uint64_t>(entry.offset) + entry.size > size) {
    why = "image lies outside the file";
    return false;
  }
  const uint8_t* image = data + entry.offset;
  CursorImage result;
  if (entry.png) {
    if (!png) {
      why = "PNG cursor images cannot be read here";
      return false;
    }
    if (!png->Decode(image, entry.size, kMaxSide, result, why)) return false;
    // The decoder's result is checked too: the hotspot clamp at the end needs sides of at least 1.
    if (result.width < 1 || result.height < 1 ||
        result.argb.size() != static_cast<size_t>(result.width) * result.height) {
      why = "PNG image is damaged";
      return false;
    }
  } else {
    DibLayout d;
    if (!ReadDibLayout(image, entry.size, d, why)) return false;
    result.width = d.width;
    result.height = d.height;
    result.argb.assign(static_cast<size_t>(d.width) * d.height, 0);
    const uint8_t* palette = image + d.paletteAt;
    // One non-zero alpha byte anywhere makes a 32-bit image use its alpha channel. If all are zero
    // the mask decides instead, since that alpha would make the whole image invisible.
    bool ownAlpha = false;
    if (d.bitCount == 32) {
      for (int32_t y = 0; y < d.height && !ownAlpha; ++y) {
        const uint8_t* row = image + d.xorAt + static_cast<size_t>(y) * d.xorStride;
        for (int32_t x = 0; x < d.width; ++x) {
          if (row[x * 4 + 3] != 0) {
            ownAlpha = true;
            break;
          }
        }
      }
    }
    int32_t invertedCount = 0;
    for (int32_t y = 0; y < d.height; ++y) {
      // Rows are stored bottom-up.
      const size_t sourceRow = static_cast<size_t>(d.height - 1 - y);
      const uint8_t* xorRow = image + d.xorAt + sourceRow * d.xorStride;
      const uint8_t* andRow = d.hasMask ? image + d.andAt + sourceRow * d.andStride : nullptr;
      uint32_t* target = result.argb.data() + static_cast<size_t>(y) * d.width;
      for (int32_t x = 0; x < d.width; ++x) {
        uint32_t rgb = 0;
        uint32_t alpha = 0xFF;
        switch (d.bitCount) {
          case 1:
            // The leftmost pixel is in the highest bit: x = 10 reads bit 5 of byte 1.
            rgb = PaletteColour(palette, d.paletteCount, (xorRow[x >> 3] >> (7 - (x & 7))) & 1);
            break;
          case 4:
            rgb = PaletteColour(palette, d.paletteCount,
                                (xorRow[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
            break;
          case 8:
            rgb = PaletteColour(palette, d.paletteCount, xorRow[x]);
            break;
          case 24: {
            const uint8_t* c = xorRow + static_cast<size_t>(x) * 3;
            rgb = static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[0];
            break;
          }
          default: {
            const uint8_t* c = xorRow + static_cast<size_t>(x) * 4;
            rgb = static_cast<uint32_t>(c[2]) << 16 | static_cast<uint32_t>(c[1]) << 8 | c[0];
            alpha = c[3];
            break;
          }
        }
        if (ownAlpha) {
          target[x] = alpha << 24 | rgb;
          continue;
        }
        // Without alpha the mask decides: clear shows the colour, set keeps the screen, which
        // the colour then inverts unless it is black.
        const bool keepScreen = andRow && ((andRow[x >> 3] >> (7 - (x & 7))) & 1);
        if (!keepScreen) {
          target[x] = 0xFF000000u | rgb;
        } else if (rgb == 0) {
          target[x] = 0;
        } else {
          target[x] = 0xFF000000u;
          ++invertedCount;
        }
      }
    }
    if (inverted) *inverted = invertedCount;
  }
  // The system takes the hotspot as a point inside the image.
  result.hotX = std::clamp(entry.hotX, 0, result.width - 1);
  // A stored y of 40 in a 32-row image becomes 31. The height is at least 1 on both paths, so the
  // range is never empty.
  result.hotY = std::clamp(entry.hotY, 0, result.height - 1);
  // `out` is not assigned before this point, so a failed decode leaves the caller's image as it
  // was.
  out = std::move(result);
  return true;
}

bool ParseCursorFile(const uint8_t* data, size_t size, const CursorPngDecoder* png,
                     CursorImage& out, std::string& why) {
  std::vector<CursorEntry> entries;
  if (!ReadCursorDirectory(data, size, entries, why)) return false;
  // A successful read yields at least one entry, which makes the chosen index valid.
  return DecodeCursorEntry(data, size, entries[ChooseCursorEntry(entries)], png, out, why);
}

}  // namespace tsumugi
