// Small helpers the compositing tests share: surfaces from pixel lists, copies and comparison.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "gfx/surface.h"

namespace tsumugi {

inline std::unique_ptr<Surface> MakeSurface(int32_t w, int32_t h, uint16_t fill = 0) {
  auto s = std::make_unique<Surface>();
  EXPECT_TRUE(s->Create(w, h));
  for (int32_t y = 0; y < h; ++y) std::fill_n(s->Row(y), w, fill);
  return s;
}

// A copy of pixels and alpha plane.
inline std::unique_ptr<Surface> Clone(const Surface& from) {
  auto s = MakeSurface(from.Width(), from.Height());
  for (int32_t y = 0; y < from.Height(); ++y) std::copy_n(from.Row(y), from.Width(), s->Row(y));
  if (from.Alpha() != nullptr) {
    EXPECT_TRUE(s->CreateAlpha());
    std::copy_n(from.Alpha(), static_cast<size_t>(from.Width()) * from.Height(), s->Alpha());
  }
  return s;
}

// Empty when equal; otherwise where and how the first difference shows.
inline std::string FirstDifference(const Surface& a, const Surface& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return "sizes differ";
  for (int32_t y = 0; y < a.Height(); ++y) {
    const uint16_t *rowA = a.Row(y), *rowB = b.Row(y);
    if (std::equal(rowA, rowA + a.Width(), rowB)) continue;
    for (int32_t x = 0; x < a.Width(); ++x) {
      if (rowA[x] != rowB[x]) {
        char text[96];
        std::snprintf(text, sizeof text, "pixel (%d, %d): 0x%04X vs 0x%04X", x, y, rowA[x],
                      rowB[x]);
        return text;
      }
    }
  }
  return "";
}

}  // namespace tsumugi
