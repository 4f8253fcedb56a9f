// A one-colour glyph as the font rasterizers keep it: its advance and its ink as horizontal
// runs of the cell, shared by the FreeType and the browser's stb_truetype faces so that both
// draw underlines, strike-outs and ink the same way.
#pragma once

#include <cstdint>
#include <vector>

namespace tsumugi {

struct GlyphRun {
  int16_t y, x, length;  // relative to the cell's top-left corner
};

struct GlyphInk {
  int32_t advance = 0;
  std::vector<GlyphRun> runs;
};

// The inked stretches of one row of coverage, `origin` pixels into the cell.
inline void AddGlyphRuns(GlyphInk& glyph, const std::vector<bool>& row, int32_t y,
                         int32_t origin) {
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

}  // namespace tsumugi
