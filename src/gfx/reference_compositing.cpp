/*
 * Computes every compositing result one pixel at a time. Most operations hand a small lambda to
 * Combine (source and destination) or CombineFill (one colour), which clip and loop; Copy,
 * AlphaCopy and ShrinkCopyKeyed have loops of their own. A level is read as unsigned and cut down
 * by Level to a table index of 0..31, and the copies treat 0 and 255 or more as special cases
 * before that. Keyed operations leave the destination pixel alone where the source equals the key.
 */
#include "gfx/reference_compositing.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "gfx/clip_rect.h"
#include "gfx/colour_tables.h"

namespace tsumugi::reference {
namespace {

// Bit 15 is not a channel: the tables are indexed by the low 15 bits.
uint16_t Scaled(int32_t level, uint16_t p) { return SharedColourTables().scale[level][p & 0x7FFF]; }
const ChannelEntry& Channels(uint16_t p) { return SharedColourTables().channel[p & 0x7FFF]; }
// Each channel must already be within 0..31; a larger value would spill into its neighbour.
uint16_t Pack(int32_t r, int32_t g, int32_t b) {
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// Maps 0..255 to 0..31, rounding down: 128 gives 3968 / 255 = 15, and 1 to 8 all give 0. Callers
// pass 255 at most.
int32_t Level(uint32_t l) { return static_cast<int32_t>(l * 31 / 255); }

// Two rectangles of one size overlap when both offsets are smaller than that size: with w = 10, a
// shift of 9 overlaps and a shift of 10 only touches. The differences are taken in 64 bits so that
// far-apart coordinates cannot overflow.
bool SameAndOverlapping(const Surface& dst, const Surface& src, int32_t x, int32_t y, int32_t w,
                        int32_t h, int32_t sx, int32_t sy) {
  return &dst == &src && std::llabs(int64_t{sx} - x) < w && std::llabs(int64_t{sy} - y) < h;
}

// Clips, then sets each destination pixel to f(source pixel, destination pixel).
template <class F>
bool Combine(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
             int32_t sx, int32_t sy, F f) {
  // Tested on the rectangles as given, before clipping, so a call can be refused although its
  // clipped parts would not meet. Without the refusal, the loop below would read source pixels it
  // had already changed.
  if (SameAndOverlapping(dst, src, x, y, w, h, sx, sy)) return false;
  if (!ClipBlitRect(x, y, w, h, dst.Width(), dst.Height(), sx, sy, src.Width(), src.Height())) {
    return false;
  }
  for (int32_t j = 0; j < h; ++j) {
    for (int32_t i = 0; i < w; ++i) {
      uint16_t& d = dst.Row(y + j)[x + i];
      d = f(src.Row(sy + j)[sx + i], d, i, j);
    }
  }
  return true;
}

// The destination-only counterpart of Combine: f gets the old pixel and returns the new one.
template <class F>
bool CombineFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, F f) {
  if (!ClipFillRect(x, y, w, h, dst.Width(), dst.Height())) return false;
  for (int32_t j = y; j < y + h; ++j) {
    for (int32_t i = x; i < x + w; ++i) dst.Row(j)[i] = f(dst.Row(j)[i]);
  }
  return true;
}

bool FillPixel(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, uint16_t k) {
  return CombineFill(dst, x, y, w, h, [k](uint16_t) { return k; });
}

// Adds two packed pixels as whole numbers, which works only while no channel's sum passes 31 and
// carries into the next. The weights t and 31 - t total 31 for that reason: level 128 gives t =
// 15, so the source weighs 15 and the destination 16.
uint16_t Blend(int32_t t, uint16_t s, uint16_t d) {
  return static_cast<uint16_t>(Scaled(t, s) + Scaled(31 - t, d));
}

// Blends toward white, whose share is simply t in each channel, so the same no-carry rule as in
// Blend applies.
uint16_t Whiten(int32_t t, uint16_t s) {
  return static_cast<uint16_t>(Scaled(31 - t, s) + Pack(t, t, t));
}

// Here t is already a table index of 0..31, not a level. The key test compares all 16 bits, while
// Scaled ignores bit 15.
bool DarkenKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                 int32_t sx, int32_t sy, ColourRef key, int32_t t) {
  uint16_t k = ToRgb555(key);
  return Combine(dst, x, y, w, h, src, sx, sy, [k, t](uint16_t s, uint16_t d, int32_t, int32_t) {
    return s == k ? d : Scaled(t, s);
  });
}

bool WhitenKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                 int32_t sx, int32_t sy, ColourRef key, int32_t t) {
  uint16_t k = ToRgb555(key);
  return Combine(dst, x, y, w, h, src, sx, sy, [k, t](uint16_t s, uint16_t d, int32_t, int32_t) {
    return s == k ? d : Whiten(t, s);
  });
}

}  // namespace

// Does not go through Combine, so an overlapping copy within one surface is carried out rather
// than refused. Pixels move whole, bit 15 included.
bool Copy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src, int32_t sx,
          int32_t sy) {
  if (!ClipBlitRect(x, y, w, h, dst.Width(), dst.Height(), sx, sy, src.Width(), src.Height())) {
    return false;
  }
  // Through a temporary, which settles every overlap.
  std::vector<uint16_t> copy;
  // All reads finish before the first write; w and h are the clipped sizes here, so the temporary
  // is indexed by the clipped width.
  for (int32_t j = 0; j < h; ++j) {
    for (int32_t i = 0; i < w; ++i) copy.push_back(src.Row(sy + j)[sx + i]);
  }
  for (int32_t j = 0; j < h; ++j) {
    for (int32_t i = 0; i < w; ++i) dst.Row(y + j)[x + i] = copy[j * w + i];
  }
  return true;
}

bool CopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
               int32_t sx, int32_t sy, ColourRef key) {
  uint16_t k = ToRgb555(key);
  return Combine(dst, x, y, w, h, src, sx, sy,
                 [k](uint16_t s, uint16_t d, int32_t, int32_t) { return s == k ? d : s; });
}

bool BlendCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
               int32_t sx, int32_t sy, int32_t level) {
  // As unsigned, a negative level becomes huge and counts as full strength: -1 is a plain Copy.
  uint32_t l = static_cast<uint32_t>(level);
  // Succeeds without clipping or the overlap test, even for a rectangle that lies wholly outside.
  if (l == 0) return true;
  if (l >= 255) return Copy(dst, x, y, w, h, src, sx, sy);
  int32_t t = Level(l);
  return Combine(dst, x, y, w, h, src, sx, sy,
                 [t](uint16_t s, uint16_t d, int32_t, int32_t) { return Blend(t, s, d); });
}

bool BlendCopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                    int32_t sx, int32_t sy, ColourRef key, int32_t level) {
  uint32_t l = static_cast<uint32_t>(level);
  if (l == 0) return true;
  // Ends in CopyKeyed, so overlap is refused at every level but 0, whereas BlendCopy accepts it at
  // full strength through Copy.
  if (l >= 255) return CopyKeyed(dst, x, y, w, h, src, sx, sy, key);
  int32_t t = Level(l);
  uint16_t k = ToRgb555(key);
  return Combine(dst, x, y, w, h, src, sx, sy, [t, k](uint16_t s, uint16_t d, int32_t, int32_t) {
    return s == k ? d : Blend(t, s, d);
  });
}

// Channels are split so that each saturates by itself: 20 + 15 stops at 31 instead of carrying
// into the next channel.
bool AddCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
             int32_t sx, int32_t sy) {
  return Combine(dst, x, y, w, h, src, sx, sy, [](uint16_t s, uint16_t d, int32_t, int32_t) {
    const ChannelEntry &a = Channels(d), &b = Channels(s);
    return Pack(std::min(a.red + b.red, 31), std::min(a.green + b.green, 31),
                std::min(a.blue + b.blue, 31));
  });
}

// The source is taken from the destination, not the reverse; 10 - 15 stops at 0.
bool SubtractCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                  int32_t sx, int32_t sy) {
  return Combine(dst, x, y, w, h, src, sx, sy, [](uint16_t s, uint16_t d, int32_t, int32_t) {
    const ChannelEntry &a = Channels(d), &b = Channels(s);
    return Pack(std::max(a.red - b.red, 0), std::max(a.green - b.green, 0),
                std::max(a.blue - b.blue, 0));
  });
}

bool DarkenCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                int32_t sx, int32_t sy, int32_t level) {
  uint32_t l = static_cast<uint32_t>(level);
  // Only the destination is clipped here, so the black is not limited to what the source covers,
  // as it is at other levels.
  if (l == 0) return FillPixel(dst, x, y, w, h, 0);
  if (l >= 255) return Copy(dst, x, y, w, h, src, sx, sy);
  int32_t t = Level(l);
  return Combine(dst, x, y, w, h, src, sx, sy,
                 [t](uint16_t s, uint16_t, int32_t, int32_t) { return Scaled(t, s); });
}

bool DarkenCopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                     int32_t sx, int32_t sy, ColourRef key, int32_t level) {
  uint32_t l = static_cast<uint32_t>(level);
  // A plain black fill would also cover the pixels under the key colour, so level 0 still goes
  // pixel by pixel, with index 0.
  if (l == 0) return DarkenKeyed(dst, x, y, w, h, src, sx, sy, key, 0);
  if (l >= 255) return CopyKeyed(dst, x, y, w, h, src, sx, sy, key);
  return DarkenKeyed(dst, x, y, w, h, src, sx, sy, key, Level(l));
}

bool WhitenCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                int32_t sx, int32_t sy, int32_t level) {
  uint32_t l = static_cast<uint32_t>(level);
  if (l == 0) return Copy(dst, x, y, w, h, src, sx, sy);
  // White is 31 in each channel, 0x7FFF. As in DarkenCopy at level 0, the source's bounds play no
  // part.
  if (l >= 255) return FillPixel(dst, x, y, w, h, 0x7FFF);
  int32_t t = Level(l);
  return Combine(dst, x, y, w, h, src, sx, sy,
                 [t](uint16_t s, uint16_t, int32_t, int32_t) { return Whiten(t, s); });
}

bool WhitenCopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                     int32_t sx, int32_t sy, ColourRef key, int32_t level) {
  uint32_t l = static_cast<uint32_t>(level);
  if (l == 0) return CopyKeyed(dst, x, y, w, h, src, sx, sy, key);
  // 31 is the top table index, full white; the key still has to be tested for each pixel.
  if (l >= 255) return WhitenKeyed(dst, x, y, w, h, src, sx, sy, key, 31);
  return WhitenKeyed(dst, x, y, w, h, src, sx, sy, key, Level(l));
}

bool AlphaCopy(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
               int32_t sx, int32_t sy) {
  // Without an AlphaPlane this is Copy in full, including its acceptance of overlap, which the
  // next test refuses.
  if (src.Alpha() == nullptr) return Copy(dst, x, y, w, h, src, sx, sy);
  if (SameAndOverlapping(dst, src, x, y, w, h, sx, sy)) return false;
  if (!ClipBlitRect(x, y, w, h, dst.Width(), dst.Height(), sx, sy, src.Width(), src.Height())) {
    return false;
  }
  for (int32_t j = 0; j < h; ++j) {
    for (int32_t i = 0; i < w; ++i) {
      uint16_t s = src.Row(sy + j)[sx + i];
      uint16_t& d = dst.Row(y + j)[x + i];
      // The plane holds one byte per pixel in rows of the source's width; the cast makes the index
      // wide enough for large pictures.
      int32_t a = src.Alpha()[static_cast<ptrdiff_t>(sy + j) * src.Width() + sx + i];
      // The two ends keep or copy the whole 16-bit pixel, while the path below rebuilds it with
      // bit 15 clear.
      if (a == 0) continue;
      if (a == 255) {
        d = s;
        continue;
      }
      // Scales alpha to 0..32: 128 gives 16, 7 or less gives 0, and 249 or more gives 32, which
      // yields the source's channels exactly.
      int32_t q = a * 33 / 256;
      // Division rounding toward minus infinity, written out.
      auto toward = [q](int32_t dc, int32_t sc) {
        // Rounding down matters when the source is darker: from 10 to 5 with q = 16, n is -80, the
        // quotient goes from -2 to -3, and the result is 7. Truncation would give 8.
        int32_t n = (sc - dc) * q;
        int32_t quotient = n / 32;
        if (n % 32 != 0 && n < 0) --quotient;
        return dc + quotient;
      };
      const ChannelEntry &dc = Channels(d), &sc = Channels(s);
      d = Pack(toward(dc.red, sc.red), toward(dc.green, sc.green), toward(dc.blue, sc.blue));
    }
  }
  return true;
}

bool ShrinkCopyKeyed(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, const Surface& src,
                     int32_t sx, int32_t sy, ColourRef key, int32_t factor) {
  if (factor == 1) return CopyKeyed(dst, x, y, w, h, src, sx, sy, key);
  if (factor < 1 || factor > 4) return false;
  const int32_t f = factor;
  // Positions and sizes are counted in shrunk pixels. A source 10 wide at factor 3 offers 3
  // columns, and its last column is never read.
  if (!ClipBlitRect(x, y, w, h, dst.Width(), dst.Height(), sx, sy, src.Width() / f,
                    src.Height() / f)) {
    return false;
  }
  uint16_t k = ToRgb555(key);
  for (int32_t j = 0; j < h; ++j) {
    for (int32_t i = 0; i < w; ++i) {
      uint16_t& d = dst.Row(y + j)[x + i];
      int32_t r = 0, g = 0, b = 0;
      for (int32_t bj = 0; bj < f; ++bj) {
        for (int32_t bi = 0; bi < f; ++bi) {
          uint16_t s = src.Row(f * (sy + j) + bj)[f * (sx + i) + bi];
          // A key pixel adds the destination's colour to the average, so shapes get soft edges. d
          // is stored only after the block is summed, so every sample sees the old value.
          const ChannelEntry& c = Channels(s == k ? d : s);
          r += c.red;
          g += c.green;
          b += c.blue;
        }
      }
      // The mean rounds down: at factor 2, samples of 31, 31, 0 and 0 give 62 / 4 = 15.
      d = Pack(r / (f * f), g / (f * f), b / (f * f));
    }
  }
  return true;
}

bool Fill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour) {
  return FillPixel(dst, x, y, w, h, ToRgb555(colour));
}

bool FillRect(Surface& dst, const Rect* rect, ColourRef colour) {
  if (rect == nullptr) return Fill(dst, 0, 0, dst.Width(), dst.Height(), colour);
  // The difference of two 32-bit edges may need 33 bits, so it is taken in 64 and clamped: left -1
  // with right INT32_MAX gives INT32_MAX. An inverted rectangle keeps its negative size for the
  // clipping to deal with.
  int64_t w = std::clamp<int64_t>(int64_t{rect->right} - rect->left, INT32_MIN, INT32_MAX);
  int64_t h = std::clamp<int64_t>(int64_t{rect->bottom} - rect->top, INT32_MIN, INT32_MAX);
  return Fill(dst, rect->left, rect->top, static_cast<int32_t>(w), static_cast<int32_t>(h), colour);
}

bool BlendFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
               int32_t level) {
  uint32_t l = static_cast<uint32_t>(level);
  // Nothing is drawn or clipped at level 0, and the call still succeeds.
  if (l == 0) return true;
  if (l >= 255) return Fill(dst, x, y, w, h, colour);
  int32_t t = Level(l);
  uint16_t k = ToRgb555(colour);
  return CombineFill(dst, x, y, w, h, [t, k](uint16_t d) { return Blend(t, k, d); });
}

bool AddFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour) {
  // The colour is the same for the whole fill, so it is converted and split once, outside the
  // loop.
  const ChannelEntry b = Channels(ToRgb555(colour));
  return CombineFill(dst, x, y, w, h, [b](uint16_t d) {
    const ChannelEntry& a = Channels(d);
    return Pack(std::min(a.red + b.red, 31), std::min(a.green + b.green, 31),
                std::min(a.blue + b.blue, 31));
  });
}

// Takes the colour away from what is already there, each channel stopping at 0.
bool SubtractFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour) {
  const ChannelEntry b = Channels(ToRgb555(colour));
  return CombineFill(dst, x, y, w, h, [b](uint16_t d) {
    const ChannelEntry& a = Channels(d);
    return Pack(std::max(a.red - b.red, 0), std::max(a.green - b.green, 0),
                std::max(a.blue - b.blue, 0));
  });
}

bool DarkenFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
                int32_t level) {
  // Capped while unsigned, so a negative level acts as 255, and before Level, whose multiplication
  // by 31 could wrap on huge values.
  int32_t t = Level(std::min(static_cast<uint32_t>(level), 255u));
  return FillPixel(dst, x, y, w, h, Scaled(t, ToRgb555(colour)));
}

bool WhitenFill(Surface& dst, int32_t x, int32_t y, int32_t w, int32_t h, ColourRef colour,
                int32_t level) {
  int32_t t = Level(std::min(static_cast<uint32_t>(level), 255u));
  // The colour is whitened once and then stored everywhere; unlike BlendFill, the old pixels have
  // no influence.
  return FillPixel(dst, x, y, w, h, Whiten(t, ToRgb555(colour)));
}

}  // namespace tsumugi::reference
