// A window of Shift-JIS text: lays characters out line by line with wrapping and the
// line-head-forbidden characters, draws them with shadow and edge onto its own key-coloured
// layer at 1 to 4 times its size, remembers every line, and composites parts of the layer onto a
// target surface, shrinking and thereby smoothing the glyphs.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/byte_string.h"
#include "base/rect.h"
#include "gfx/surface.h"
#include "platform/font_rasterizer.h"

namespace tsumugi {

struct TextStyle {
  ByteString faceName;
  int32_t size = 0;          // cell height and line height
  int32_t shadowOffset = 0;  // right and down; may be 0 or negative
  int32_t spacing = 0;       // added after every character
  int32_t leading = 0;       // added between lines
  ColourRef textColour = 0xFFFFFF;
  ColourRef shadowColour = 0x000000;  // also the edge colour
  ColourRef keyColour = 0xFF00FF;     // the layer's transparent colour
  int32_t weight = 0;
  int32_t italic = 0;
  int32_t underline = 0;
  int32_t strikeout = 0;
  bool edge = false;  // a one-pixel outline in the shadow colour
};

struct LineRecord {
  ByteString text;  // the characters drawn on the line, in order
  Rect rect;        // union of their cells with shadow and edge; empty while there is no text
  int32_t startX = 0, startY = 0;  // the pen when the first character was drawn
};

class MessageWindow {
 public:
  MessageWindow();
  MessageWindow(const MessageWindow&) = delete;
  MessageWindow& operator=(const MessageWindow&) = delete;

  // Where fonts come from; without one, characters take no room and draw nothing.
  void SetFontRasterizer(FontRasterizer* fonts) { fonts_ = fonts; }

  // Geometry and font. Each returns false and changes nothing when refused.
  bool Init(Surface* target, int32_t wrapWidth, int32_t fullWidth, int32_t height,
            int32_t magnification);
  bool Resize(int32_t wrapWidth, int32_t fullWidth, int32_t height, int32_t magnification);
  bool RecreateFont();
  void SetFontName(const ByteString& name);
  void SetFontSize(int32_t size);
  bool SetWeight(int32_t weight);
  void SetItalic(int32_t on);
  void SetUnderline(int32_t on);
  void SetStrikeout(int32_t on);
  bool SetKeyColour(ColourRef colour);
  void SetSpacing(int32_t spacing);
  void SetLeading(int32_t leading);

  // Lays out and draws the text up to its NUL; with `present` the drawn area is composited onto
  // the target as it goes. `out` receives the union of the drawn cells (window coordinates).
  void DrawText(const char* text, bool present, Rect* out = nullptr);
  void NewLine();
  void MoveTo(int32_t x, int32_t y);
  void MoveBy(int32_t dx, int32_t dy);
  void MoveFromLast(int32_t dx, int32_t dy);
  void ClearLine(int32_t index);
  void Clear();
  bool GetLine(int32_t index, LineRecord& out) const;
  bool IsEmpty() const { return lineIndex_ == 0 && lines_[0].text.empty(); }
  void RedrawLine(int32_t index, bool present);
  void PresentRect(const Rect& rect);
  void PresentLine(int32_t index);
  void PresentAll();
  // Word wrap for half-width text, asked before each character the text display draws: a word
  // (the characters up to the next blank that IsWordCharacter takes) that follows a blank and
  // would pass the wrap width begins a new line, and so does a blank that would pass it, which
  // is then not drawn. True when the character at `text` is such a blank, to be skipped.
  bool WrapBeforeWord(const char* text);
  // The width the text up to its first NUL or line feed would take.
  int32_t MeasureLine(const char* text);
  static bool IsLineHeadForbidden(uint16_t code);

  // The union of the rects of lines 0 to the line index, in window coordinates.
  Rect TextRect() const;

  Surface* Target() const { return target_; }
  void SetTarget(Surface* target) { target_ = target; }
  const Surface& Layer() const { return layer_; }
  int32_t PenX() const { return penX_; }
  int32_t PenY() const { return penY_; }
  int32_t LastX() const { return lastX_; }
  int32_t LastY() const { return lastY_; }
  int32_t WindowX() const { return windowX_; }
  int32_t WindowY() const { return windowY_; }
  void SetWindowPosition(int32_t x, int32_t y) {
    windowX_ = x;
    windowY_ = y;
  }
  int32_t LineIndex() const { return lineIndex_; }
  int32_t Magnification() const { return magnification_; }
  int32_t WrapWidth() const { return wrapWidth_; }
  int32_t FullWidth() const { return fullWidth_; }
  int32_t Height() const { return height_; }
  const FontFace* Font() const { return font_.get(); }

  // Told of the lines just before Clear empties them (the player's history keeps them).
  std::function<void(const MessageWindow&)> beforeClear;

  // The colours, the shadow offset and the edge are assigned directly by the text commands; the
  // other members change through the setters above.
  TextStyle style;

 private:
  // The cell width of one character: its measured width at the magnified size, divided by the
  // magnification and rounded up.
  int32_t CellWidth(uint16_t code);
  // The area a character of cell width cx drawn at (x, y) covers, with shadow and edge.
  Rect CellRect(int32_t x, int32_t y, int32_t cx) const;
  void DrawGlyph(uint16_t code, int32_t x, int32_t y, ColourRef colour);
  // Keeps the index of lines on the layer and the cached text rect in step with a line's rect.
  void GrowLineRect(int32_t index, const Rect& cell);
  // The same for a rect that goes, but the line's place in the index of lines on the layer is
  // the caller's to drop (Clear drops them all at once).
  void ForgetLineRect(int32_t index);
  // The line's text, start and rect go; its pixels on the layer and its place in the index of
  // lines on the layer are the caller's.
  void EmptyLine(int32_t index);
  void RebuildLinesOnLayer();

  Surface layer_;
  Surface* target_ = nullptr;
  FontRasterizer* fonts_ = nullptr;
  std::shared_ptr<FontFace> font_;
  int32_t magnification_ = 0;
  int32_t penX_ = 0, penY_ = 0;
  int32_t lastX_ = 0, lastY_ = 0;
  std::vector<LineRecord> lines_;
  int32_t windowX_ = 0, windowY_ = 0;
  int32_t wrapWidth_ = 0, height_ = 0, fullWidth_ = 0;
  int32_t lineIndex_ = 0;
  // The lines whose rect reaches onto the layer, in index order: only they can have a part to
  // present, and text that is never cleared runs on below the layer.
  std::vector<int32_t> linesOnLayer_;
  // The union of the rects of lines 0 to textRectLines_ - 1, unless stale.
  mutable Rect textRect_;
  mutable int32_t textRectLines_ = 0;
  mutable bool textRectStale_ = false;
};

// The next character of a Shift-JIS text: one byte, or two when the first is a lead byte (a lead
// byte before the terminating NUL counts alone). Returns its length and stores its code.
size_t NextSjisChar(const char* text, uint16_t& code);
// A character of the half-width text that word wrap breaks at its blanks: printable ASCII, the
// blank included, but not the backslash that begins an escape.
bool IsWordCharacter(char c);

}  // namespace tsumugi
