// Fonts as the engine used GDI's: a face named in Shift-JIS and a cell height, measured and drawn
// one character at a time in one solid colour, without antialiasing, onto a 16-bit layer. The
// engine smooths the edges itself by drawing magnified and shrinking.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "base/byte_string.h"

namespace tsumugi {

// The CreateFontA fields the engine sets; everything else is GDI's default.
struct FontRequest {
  ByteString faceName;     // Shift-JIS, as the script wrote it
  int32_t cellHeight = 0;  // a positive GDI height: ascent + descent in pixels
  int32_t weight = 400;    // 0..1000; 0 means the default weight
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;

  bool operator==(const FontRequest&) const = default;
};

// Writable 16-bit pixels, top row first.
struct GlyphCanvas {
  uint16_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // in pixels
};

// One created font. A character is its Shift-JIS bytes: one byte, or lead << 8 | trail.
class FontFace {
 public:
  virtual ~FontFace() = default;
  // What GetTextExtentPoint32 gives for the character alone: its advance width in pixels.
  virtual int32_t MeasureChar(uint16_t code) = 0;
  // Draws the character with its cell's top-left corner at (x, y), with transparent background:
  // every pixel the glyph (and its underline or strike-out line) covers becomes `pixel`, all
  // others stay. Clipped to the canvas.
  virtual void DrawChar(uint16_t code, const GlyphCanvas& canvas, int32_t x, int32_t y,
                        uint16_t pixel) = 0;
  // The face the request resolved to and its version, for logs and for checking pictures made
  // with a known font.
  virtual std::string Describe() const = 0;
};

class FontRasterizer {
 public:
  virtual ~FontRasterizer() = default;
  // A face name that is not installed gets a substitute, as GDI would give one; null only when
  // no usable font exists at all or the height is not positive.
  virtual std::shared_ptr<FontFace> CreateFont(const FontRequest& request) = 0;
};

}  // namespace tsumugi
