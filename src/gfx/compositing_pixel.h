// The exact per-pixel arithmetic of the compositing operations, without tables or divisions.
// The portable kernels are built from these, the vector kernels use them for the pixels at the
// end of a row, and the tests hold both to the table-driven reference forms.
//
// Bit 15 of an input pixel is never a channel: every formula ignores it and clears it in the
// result. Only the whole-pixel copies (d = s) carry it along.
#pragma once

#include <cstdint>

namespace tsumugi {

inline constexpr uint32_t kRedMask = 0x7C00;
inline constexpr uint32_t kGreenMask = 0x03E0;
inline constexpr uint32_t kBlueMask = 0x001F;
inline constexpr uint32_t kChannelMask = 0x7FFF;

// A script level 0..255 as a table level 0..31.
inline constexpr int32_t TableLevel(uint32_t level) {
  return static_cast<int32_t>(level * 31 / 255);
}

// floor(v / 31) = (v * 2115) >> 16 for every v = level x channel in 0..961, so a scale by a
// level needs one multiply per channel and no division.
inline constexpr uint32_t ScaleMultiplier(int32_t level) {
  return static_cast<uint32_t>(level) * 2115;
}

constexpr bool ScaleMultiplierHolds() {
  for (uint32_t v = 0; v <= 31 * 31; ++v) {
    if (v / 31 != (v * 2115) >> 16) return false;
  }
  return true;
}
static_assert(ScaleMultiplierHolds());

// Each channel c of p becomes floor(level * c / 31), with m = ScaleMultiplier(level). The
// channels are multiplied where they stand: the product of a channel shifted left by k, taken
// >> 16, has floor(level * c / 31) in its bits from k on, and the bits below k are discarded.
inline uint16_t ScalePixel(uint32_t p, uint32_t m) {
  return static_cast<uint16_t>((((p & kRedMask) * m) >> 16 & kRedMask) |
                               (((p & kGreenMask) * m) >> 16 & kGreenMask) |
                               ((p & kBlueMask) * m) >> 16);
}

// ScalePixel for levels 0..30, whose multipliers fit 16 bits, written as 16 x 16 -> high 16
// multiplies, the form compilers turn into vector high multiplies.
inline uint16_t ScalePixelShort(uint16_t p, uint16_t m) {
  auto high = [m](uint16_t x) { return static_cast<uint16_t>((uint32_t{x} * m) >> 16); };
  return static_cast<uint16_t>((high(p & kRedMask) & kRedMask) |
                               (high(p & kGreenMask) & kGreenMask) | high(p & kBlueMask));
}

// t in every channel.
inline constexpr uint16_t GreyPixel(int32_t t) { return static_cast<uint16_t>(t * 0x0421); }

// min(d + s, 31) per channel. The halved sum (x & y) + ((x ^ y) >> 1), with the low bit of every
// channel masked off before the shift, has the top bit of a channel set exactly when that
// channel's sum reaches 32.
inline uint16_t AddPixel(uint32_t d, uint32_t s) {
  uint32_t x = d & kChannelMask, y = s & kChannelMask;
  uint32_t over = ((x & y) + (((x ^ y) & 0x7BDE) >> 1)) & 0x4210;
  return static_cast<uint16_t>((x + y - (over << 1)) | ((over << 1) - (over >> 4)));
}

// max(d - s, 0) per channel. Red and blue are subtracted with a guard bit above each, green
// alone; a guard bit that survives means no borrow, and it is widened into the channel's mask.
inline uint16_t SubtractPixel(uint32_t d, uint32_t s) {
  uint32_t rb = ((d & 0x7C1F) | 0x8020) - (s & 0x7C1F);
  uint32_t rbKeep = rb & 0x8020;
  uint32_t g = ((d & kGreenMask) | 0x0400) - (s & kGreenMask);
  uint32_t gKeep = g & 0x0400;
  return static_cast<uint16_t>((rb & (rbKeep - (rbKeep >> 5))) | (g & (gKeep - (gKeep >> 5))));
}

// The alpha weight of an opacity byte, 0..32.
inline constexpr int32_t AlphaWeight(uint32_t a) { return static_cast<int32_t>(a * 33 >> 8); }

// d moves toward s by floor((s - d) * q / 32) per channel, rounding toward minus infinity.
inline uint16_t AlphaPixel(uint32_t d, uint32_t s, uint32_t a) {
  if (a == 0) return static_cast<uint16_t>(d);
  if (a == 255) return static_cast<uint16_t>(s);
  int32_t q = AlphaWeight(a);
  auto channel = [q](int32_t dc, int32_t sc) { return dc + ((sc - dc) * q >> 5); };
  int32_t r = channel((d >> 10) & 0x1F, (s >> 10) & 0x1F);
  int32_t g = channel((d >> 5) & 0x1F, (s >> 5) & 0x1F);
  int32_t b = channel(d & 0x1F, s & 0x1F);
  return static_cast<uint16_t>(r << 10 | g << 5 | b);
}

// AlphaPixel without branches, for loops the compiler vectorises.
// Every product fits 16 bits (|s - d| * q <= 992), which lets the compiler use 16-bit lanes.
inline uint16_t AlphaPixelFlat(uint16_t d, uint16_t s, uint8_t a) {
  const int16_t q = static_cast<int16_t>(AlphaWeight(a));
  auto channel = [q](int16_t dc, int16_t sc) {
    return static_cast<int16_t>(dc + (static_cast<int16_t>((sc - dc) * q) >> 5));
  };
  auto field = [](uint16_t p, int shift) { return static_cast<int16_t>((p >> shift) & 0x1F); };
  const int32_t r = channel(field(d, 10), field(s, 10));
  const int32_t g = channel(field(d, 5), field(s, 5));
  const int32_t b = channel(field(d, 0), field(s, 0));
  const uint16_t mixed = static_cast<uint16_t>(r << 10 | g << 5 | b);
  return a == 0 ? d : a == 255 ? s : mixed;
}

// floor(v / 9) = (v * 7282) >> 16 for every sum of nine channels (0..279).
constexpr bool NinthHolds() {
  for (uint32_t v = 0; v <= 9 * 31; ++v) {
    if (v / 9 != (v * 7282) >> 16) return false;
  }
  return true;
}
static_assert(NinthHolds());

}  // namespace tsumugi
