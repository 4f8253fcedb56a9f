// A font whose glyphs are solid boxes: a single-byte character is half the cell height wide, a
// double-byte one the full cell height, so layouts can be checked without real glyph shapes. An
// italic box leans 4 pixels out of its cell, as real italics do.
#pragma once

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/font_rasterizer.h"

namespace tsumugi::testing {

class BoxFace : public FontFace {
 public:
  explicit BoxFace(const FontRequest& request) : request(request) {}
  int32_t MeasureChar(uint16_t code) override {
    return code > 0xFF ? request.cellHeight : request.cellHeight / 2;
  }
  void DrawChar(uint16_t code, const GlyphCanvas& canvas, int32_t x, int32_t y,
                uint16_t pixel) override {
    const int64_t w = MeasureChar(code) + (request.italic ? 4 : 0);
    const int64_t top = std::max<int64_t>(0, y),
                  bottom = std::min<int64_t>(canvas.height, int64_t{y} + request.cellHeight);
    const int64_t left = std::max<int64_t>(0, x), right = std::min<int64_t>(canvas.width, x + w);
    for (int64_t row = top; row < bottom; ++row) {
      for (int64_t col = left; col < right; ++col) canvas.pixels[row * canvas.pitch + col] = pixel;
    }
  }
  std::string Describe() const override { return "boxes"; }
  FontRequest request;
};

class BoxFonts : public FontRasterizer {
 public:
  std::shared_ptr<FontFace> CreateFont(const FontRequest& request) override {
    requests.push_back(request);
    if (request.cellHeight <= 0) return nullptr;
    return std::make_shared<BoxFace>(request);
  }
  std::vector<FontRequest> requests;
};

}  // namespace tsumugi::testing
