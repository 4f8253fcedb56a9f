// A one-colour glyph as the font rasterizers keep it: its advance and its ink as horizontal
// runs of the cell, shared by the FreeType and the browser's stb_truetype faces so that both
// draw underlines, strike-outs and ink the same way.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/font_rasterizer.h"

namespace tsumugi {

struct GlyphRun {
  int16_t y, x, length;  // relative to the cell's top-left corner
};

struct GlyphInk {
  int32_t advance = 0;
  std::vector<GlyphRun> runs;
};

// The inked stretches of one row of coverage, `origin` pixels into the cell.
inline void AddGlyphRuns(GlyphInk& glyph, const std::vector<bool>& row, int32_t y, int32_t origin) {
  for (size_t c = 0; c < row.size();) {
    if (!row[c]) {
      ++c;
      continue;
    }
    const size_t start = c;
    while (c < row.size() && row[c]) ++c;
    glyph.runs.push_back({static_cast<int16_t>(y), static_cast<int16_t>(origin + start),
                          static_cast<int16_t>(c - start)});
  }
}

// An underline or strike-out across the whole advance.
inline void AddGlyphLine(GlyphInk& glyph, int32_t top, int32_t size) {
  if (glyph.advance <= 0) return;
  for (int32_t r = 0; r < size; ++r) {
    glyph.runs.push_back({static_cast<int16_t>(top + r), 0, static_cast<int16_t>(glyph.advance)});
  }
}

// "FAMILY 3.0300 (head checksum 0A1B2C3D), RASTERIZER": the font file and what draws it, as the
// goldens of the text tests name them. The revision is the 'head' table's 16.16 number.
inline std::string DescribeFontFile(const std::string& family, uint32_t revision, uint32_t checksum,
                                    const std::string& rasterizer) {
  char text[200];
  std::snprintf(text, sizeof text, "%s %u.%04u (head checksum %08X), %s", family.c_str(),
                revision >> 16, static_cast<unsigned>(((revision & 0xFFFF) * 10000 + 0x8000) >> 16),
                static_cast<unsigned>(checksum), rasterizer.c_str());
  return text;
}

// Fills the glyph's runs with `pixel`, its cell's top-left corner at (x, y), clipped to the
// canvas. In 64 bits: a position far off the canvas must only miss it.
inline void DrawGlyphInk(const GlyphInk& glyph, const GlyphCanvas& canvas, int32_t x, int32_t y,
                         uint16_t pixel) {
  for (const GlyphRun& run : glyph.runs) {
    const int64_t row = int64_t{y} + run.y;
    if (row < 0 || row >= canvas.height) continue;
    const int64_t left = std::max<int64_t>(0, int64_t{x} + run.x);
    const int64_t right = std::min<int64_t>(canvas.width, int64_t{x} + run.x + run.length);
    if (left >= right) continue;
    uint16_t* p = canvas.pixels + static_cast<ptrdiff_t>(row) * canvas.pitch;
    std::fill(p + left, p + right, pixel);
  }
}

}  // namespace tsumugi
