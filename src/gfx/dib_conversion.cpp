/*
 * Reads a DIB header with its colour table and draws the bitmap's pixels into a surface of 16-bit
 * 5-5-5 pixels. ParseDibInfo turns the header variants into one DibInfo: size, depth, compression,
 * channel masks and a palette already converted to 5-5-5. DrawDib takes that description with the
 * pixel bytes and either walks the run-length codes or converts row by row, clipping to the
 * rectangle and the surface. Parsing must succeed first, since the drawing code relies on the
 * depth, masks and palette size it is given.
 */
#include "gfx/dib_conversion.h"

#include <algorithm>
#include <bit>

#include "platform/image_codecs.h"

namespace tsumugi {
namespace {

uint16_t ReadU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}
int32_t ReadI32(const uint8_t* p) { return static_cast<int32_t>(ReadU32(p)); }

uint16_t Rgb555(uint32_t red, uint32_t green, uint32_t blue) {
  return static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}

// One colour channel of a bit-field pixel, brought to 5 bits: wide channels keep their top
// bits; narrow ones are first widened to 8 bits by repeating their bits, as an 8-bit reference
// rendering does.
class Channel {
 public:
  // A zero mask leaves bits_ at 0, which To5 answers with 0; without the early return the shift
  // below would be by 32, which is undefined. The mask 0x07E0 gives shift 5 and 6 bits.
  explicit Channel(uint32_t mask) : mask_(mask) {
    if (!mask) return;
    shift_ = std::countr_zero(mask);
    bits_ = std::bit_width(mask >> shift_);
  }
  uint32_t To5(uint32_t pixel) const {
    if (bits_ == 0) return 0;
    uint32_t v = (pixel & mask_) >> shift_;
    if (bits_ >= 5) return v >> (bits_ - 5);
    uint32_t wide = 0;
    // The bits are repeated downwards from the top of a byte: the 3-bit value 101 gives 0xA0 |
    // 0x14 | 0x02 = 0xB6, and 0xB6 >> 3 = 22. The last copy may run off the low end, hence the
    // right shift.
    for (int s = 8 - bits_; s > -bits_; s -= bits_) wide |= s >= 0 ? v << s : v >> -s;
    return (wide & 0xFF) >> 3;
  }

 private:
  uint32_t mask_ = 0;
  int shift_ = 0;
  int bits_ = 0;
};

struct BitFields {
  explicit BitFields(const uint32_t* masks) : red(masks[0]), green(masks[1]), blue(masks[2]) {}
  uint16_t Convert(uint32_t pixel) const {
    return static_cast<uint16_t>(red.To5(pixel) << 10 | green.To5(pixel) << 5 | blue.To5(pixel));
  }
  Channel red;
  Channel green;
  Channel blue;
};

// A pixel may index past a palette shorter than its depth allows; it comes out as 0, black.
uint16_t PaletteColour(const DibInfo& dib, uint32_t index) {
  return index < static_cast<uint32_t>(dib.paletteSize) ? dib.palette[index] : 0;
}

bool BitCountFits(int32_t bits, uint32_t compression) {
  switch (compression) {
    case kDibRgb:
      return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
    case kDibRle8:
      return bits == 8;
    case kDibRle4:
      return bits == 4;
    case kDibBitFields:
      return bits == 16 || bits == 32;
    default:
      return false;
  }
}

// Rows of one uncompressed bitmap, each converted into `columns` pixels.
class RowConverter {
 public:
  // Keeps a reference, so the DibInfo must outlive the converter. The channel shifts are worked
  // out once here rather than for each pixel.
  explicit RowConverter(const DibInfo& dib) : dib_(dib), fields_(dib.masks) {}

  void Convert(const uint8_t* src, uint16_t* dst, int32_t columns) const {
    switch (dib_.bitsPerPixel) {
      case 1:
        for (int32_t x = 0; x < columns; ++x) {
          dst[x] = PaletteColour(dib_, (src[x >> 3] >> (7 - (x & 7))) & 1);
        }
        break;
      case 4:
        for (int32_t x = 0; x < columns; ++x) {
          dst[x] = PaletteColour(dib_, (src[x >> 1] >> ((x & 1) ? 0 : 4)) & 0x0F);
        }
        break;
      case 8:
        for (int32_t x = 0; x < columns; ++x) dst[x] = PaletteColour(dib_, src[x]);
        break;
      case 16:
        for (int32_t x = 0; x < columns; ++x) dst[x] = fields_.Convert(ReadU16(src + 2 * x));
        break;
      case 24:
        for (int32_t x = 0; x < columns; ++x, src += 3) dst[x] = Rgb555(src[2], src[1], src[0]);
        break;
      case 32:
        for (int32_t x = 0; x < columns; ++x) dst[x] = fields_.Convert(ReadU32(src + 4 * x));
        break;
    }
  }

 private:
  const DibInfo& dib_;
  BitFields fields_;
};

// RLE4 and RLE8: runs, end of line, end of bitmap, deltas and absolute runs. Pixels beyond the
// row or the rectangle are dropped, as the system does; data that ends early ends the drawing.
void DrawRle(Surface& target, const DibInfo& dib, const uint8_t* bits, size_t size, int32_t height,
             int32_t lines, int32_t columns) {
  bool four = dib.compression == kDibRle4;
  int64_t x = 0;
  int64_t row = 0;  // counted from the bottom
  auto put = [&](uint32_t index) {
    if (x < columns && row < lines) {
      int64_t y = height - 1 - row;
      if (y < target.Height()) target.Row(static_cast<int32_t>(y))[x] = PaletteColour(dib, index);
    }
    // The column advances even for a dropped pixel, so later codes on the row still land where the
    // data puts them.
    ++x;
  };
  size_t p = 0;
  while (row < lines && size - p >= 2) {
    uint32_t count = bits[p];
    uint32_t value = bits[p + 1];
    p += 2;
    if (count > 0) {
      for (uint32_t i = 0; i < count; ++i) {
        // In RLE4 the two halves of the byte alternate: count 5 with 0x12 draws 1, 2, 1, 2, 1.
        put(four ? ((i & 1) ? value & 0x0F : value >> 4) : value);
      }
    } else if (value == 0) {
      x = 0;
      ++row;
    } else if (value == 1) {
      break;
    } else if (value == 2) {
      if (size - p < 2) break;
      // Pixels skipped by a delta keep what the surface held.
      x += bits[p];
      row += bits[p + 1];
      p += 2;
    } else {
      size_t bytes = four ? (value + 1) / 2 : value;
      if (bytes > size - p) break;
      for (uint32_t i = 0; i < value; ++i) {
        put(four ? (bits[p + i / 2] >> ((i & 1) ? 0 : 4)) & 0x0F : bits[p + i]);
      }
      // Five RLE4 pixels take 3 bytes and are padded to 4; the minimum lets the padding be absent
      // at the end of the data and keeps p within size.
      p += std::min(size - p, (bytes + 1) & ~size_t{1});  // absolute runs keep 16-bit alignment
    }
  }
}

}  // namespace

// `out` is cleared first and may be partly filled on failure, so its contents count only when the
// result is true.
bool ParseDibInfo(const uint8_t* info, size_t size, DibInfo& out) {
  out = DibInfo{};
  if (size < 4) return false;
  uint32_t headerSize = ReadU32(info);
  size_t tableOffset = headerSize;
  size_t entryBytes = 4;
  uint32_t coloursUsed = 0;
  int32_t planes = 0;
  if (headerSize == 12) {
    if (size < 12) return false;
    out.width = ReadU16(info + 4);
    out.height = ReadU16(info + 6);
    planes = ReadU16(info + 8);
    out.bitsPerPixel = ReadU16(info + 10);
    out.compression = kDibRgb;
    // The 12-byte header has three-byte palette entries and no colour count, so the full table is
    // expected.
    entryBytes = 3;
  } else if (headerSize == 40 || headerSize == 52 || headerSize == 56 || headerSize == 108 ||
             headerSize == 124) {
    if (size < headerSize) return false;
    out.width = ReadI32(info + 4);
    out.height = ReadI32(info + 8);
    planes = ReadU16(info + 12);
    out.bitsPerPixel = ReadU16(info + 14);
    out.compression = ReadU32(info + 16);
    coloursUsed = ReadU32(info + 32);
    if (out.compression == kDibBitFields) {
      // The masks sit where a 40-byte header's colour table would start, inside the larger
      // headers and after the 40-byte one.
      if (size < 52) return false;
      for (int i = 0; i < 3; ++i) out.masks[i] = ReadU32(info + 40 + 4 * i);
      if (headerSize == 40) tableOffset += 12;
    }
  } else {
    return false;
  }
  if (planes != 1 || out.width <= 0 || out.height == 0) return false;
  if (!BitCountFits(out.bitsPerPixel, out.compression)) return false;
  // Widened before the negation, because the lowest 32-bit height has no positive 32-bit
  // counterpart.
  uint64_t rows = out.height < 0 ? -int64_t{out.height} : out.height;
  if (uint64_t(out.width) * rows > kMaxPicturePixels) return false;

  if (out.compression == kDibRgb && out.bitsPerPixel == 16) {
    out.masks[0] = 0x7C00, out.masks[1] = 0x03E0, out.masks[2] = 0x001F;
  } else if (out.compression == kDibRgb && out.bitsPerPixel == 32) {
    out.masks[0] = 0xFF0000, out.masks[1] = 0xFF00, out.masks[2] = 0xFF;
  }
  if (out.bitsPerPixel <= 8) {
    uint32_t full = 1u << out.bitsPerPixel;
    out.paletteSize = static_cast<int32_t>(coloursUsed == 0 ? full : std::min(coloursUsed, full));
    size_t tableBytes = static_cast<size_t>(out.paletteSize) * entryBytes;
    if (tableOffset > size || tableBytes > size - tableOffset) return false;
    const uint8_t* entry = info + tableOffset;
    for (int32_t i = 0; i < out.paletteSize; ++i, entry += entryBytes) {
      out.palette[i] = Rgb555(entry[2], entry[1], entry[0]);
    }
  }
  return true;
}

// Returns how many bitmap rows were taken, including those that fall below the surface, or 0 when
// the input is refused. Run-length data that ends early still returns the full count.
int32_t DrawDib(Surface& target, const DibInfo& dib, const uint8_t* bits, size_t bitsSize,
                int32_t width, int32_t height) {
  if (!target.IsCreated() || width <= 0 || height <= 0 || dib.width <= 0 || dib.height == 0) {
    return 0;
  }
  bool topDown = dib.height < 0;
  int64_t dibRows = topDown ? -int64_t{dib.height} : dib.height;
  auto lines = static_cast<int32_t>(std::min<int64_t>(height, dibRows));
  int32_t columns = std::min({width, dib.width, target.Width()});

  if (dib.compression == kDibRle4 || dib.compression == kDibRle8) {
    if (topDown) return 0;
    DrawRle(target, dib, bits, bitsSize, height, lines, columns);
    return lines;
  }
  uint64_t rowBits = uint64_t(dib.width) * uint64_t(dib.bitsPerPixel);
  uint64_t rowBytes = (rowBits + 31) / 32 * 4;
  // The last row needs no padding: 3 rows of 5 pixels at 24 bits take 16 * 2 + 15 = 47 bytes, not
  // 48.
  uint64_t needed = rowBytes * uint64_t(lines - 1) + (rowBits + 7) / 8;
  if (needed > bitsSize) return 0;
  RowConverter converter(dib);
  // With a height of 10 and 4 stored rows, bottom-up rows land on y = 9 up to 6, and top-down ones
  // on 0 to 3.
  for (int32_t stored = 0; stored < lines; ++stored) {
    // A bottom-up bitmap's first stored row is the lowest one of the rectangle.
    int64_t y = topDown ? stored : height - 1 - int64_t{stored};
    // Later rows of a bottom-up bitmap lie higher and may still be on the surface, so the loop
    // goes on.
    if (y >= target.Height()) continue;
    converter.Convert(bits + rowBytes * uint64_t(stored), target.Row(static_cast<int32_t>(y)),
                      columns);
  }
  return lines;
}

}  // namespace tsumugi
