// Pictures made in code for the picture command tests: BMP files of a given pixel function, as
// the bytes a game folder would hold.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "gfx/surface.h"

namespace tsumugi::testing {

// 24-bit BMP, or 32-bit with the alpha byte when `alpha` is given. Colours are 0x00BBGGRR.
inline std::string MakeBmp(int32_t w, int32_t h,
                           const std::function<ColourRef(int32_t, int32_t)>& pixel,
                           const std::function<uint8_t(int32_t, int32_t)>& alpha = nullptr) {
  const int32_t bytesPerPixel = alpha ? 4 : 3;
  const int32_t rowBytes = (w * bytesPerPixel + 3) / 4 * 4;
  std::string b;
  auto u16 = [&b](uint32_t v) {
    b.push_back(static_cast<char>(v & 0xFF));
    b.push_back(static_cast<char>(v >> 8 & 0xFF));
  };
  auto u32 = [&](uint32_t v) {
    u16(v & 0xFFFF);
    u16(v >> 16);
  };
  b += "BM";
  u32(54 + rowBytes * h);
  u32(0);
  u32(54);
  u32(40);
  u32(static_cast<uint32_t>(w));
  u32(static_cast<uint32_t>(h));
  u16(1);
  u16(static_cast<uint32_t>(bytesPerPixel * 8));
  for (int i = 0; i < 6; ++i) u32(0);
  for (int32_t y = h - 1; y >= 0; --y) {
    std::string row;
    for (int32_t x = 0; x < w; ++x) {
      ColourRef c = pixel(x, y);
      row.push_back(static_cast<char>(c >> 16 & 0xFF));
      row.push_back(static_cast<char>(c >> 8 & 0xFF));
      row.push_back(static_cast<char>(c & 0xFF));
      if (alpha) row.push_back(static_cast<char>(alpha(x, y)));
    }
    row.resize(static_cast<size_t>(rowBytes), '\0');
    b += row;
  }
  return b;
}

// The surface a BMP of the same pixel function decodes to (the low three bits of each channel
// dropped), with its alpha plane.
inline void FillLike(Surface& s, int32_t w, int32_t h,
                     const std::function<ColourRef(int32_t, int32_t)>& pixel,
                     const std::function<uint8_t(int32_t, int32_t)>& alpha = nullptr) {
  s.Create(w, h);
  if (alpha) s.CreateAlpha();
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      s.Row(y)[x] = ToRgb555(pixel(x, y));
      if (alpha) s.Alpha()[y * w + x] = alpha(x, y);
    }
  }
}

}  // namespace tsumugi::testing
