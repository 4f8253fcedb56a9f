/*
 * Lays Shift-JIS text out at a moving pen, draws the glyphs onto a private layer and copies the
 * parts that hold text to a target. DrawText is the central path: it picks the line, stores the
 * bytes, start and rect in that line's record, then draws; RedrawLine replays such a record.
 * Positions are in window units and become layer pixels through the magnification. Init or Resize
 * has to succeed before glyphs can appear, since that creates the layer. The line records, the
 * sorted index of lines on the layer and the cached text rect describe the same lines and must
 * change together.
 */
#include "text/message_window.h"

#include <algorithm>

#include "base/integer_arithmetic.h"
#include "base/sjis.h"

namespace tsumugi {

namespace {

// "ＭＳ ゴシック" in Shift-JIS.
constexpr const char* kDefaultFace = "\x82\x6c\x82\x72\x20\x83\x53\x83\x56\x83\x62\x83\x4e";

}  // namespace

bool IsWordCharacter(char c) { return c >= ' ' && c <= '~' && c != '\\'; }

size_t NextSjisChar(const char* text, uint16_t& code) {
  auto b = static_cast<uint8_t>(text[0]);
  // Without the NUL test a lead byte at the very end would make the caller step over the
  // terminator.
  if (IsLeadByte(b) && text[1] != '\0') {
    code = static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(text[1]));
    return 2;
  }
  code = b;
  return 1;
}

// One record exists from the start, so lines_[lineIndex_] is valid before any text is drawn.
MessageWindow::MessageWindow() {
  lines_.reserve(32);
  lines_.emplace_back();
}

bool MessageWindow::Init(Surface* target, int32_t wrapWidth, int32_t fullWidth, int32_t height,
                         int32_t magnification) {
  // Resize goes first because it can refuse, and because it sets the magnification that the font
  // below is made for.
  if (!Resize(wrapWidth, fullWidth, height, magnification)) return false;
  style.faceName = kDefaultFace;
  style.weight = 400;
  style.italic = style.underline = style.strikeout = 0;
  style.size = 32;
  RecreateFont();
  target_ = target;
  return true;
}

bool MessageWindow::Resize(int32_t wrapWidth, int32_t fullWidth, int32_t height,
                           int32_t magnification) {
  // Text already laid out has its pixels and rects tied to the present layer, so a window that
  // holds any refuses a new size.
  if (!IsEmpty() || fullWidth < wrapWidth || wrapWidth <= 0 || height <= 0 || magnification < 1 ||
      magnification > 4) {
    return false;
  }
  // A change of the wrap width alone needs neither a new layer nor a new font.
  if (fullWidth == fullWidth_ && height == height_ && magnification == magnification_) {
    wrapWidth_ = wrapWidth;
    return true;
  }
  // Computed in 64 bits: a script may ask for any size, and an absurd one must only fail.
  int64_t w = int64_t{fullWidth} * magnification, h = int64_t{height} * magnification;
  // Each side is bounded before the product, so w * h cannot overflow 64 bits. The area limit is
  // 67,108,864 pixels: 1280 x 720 at magnification 4 makes 14,745,600 and passes, 10000 x 10000 at
  // 1 is refused.
  if (w > INT32_MAX / 2 || h > INT32_MAX / 2 || w * h > (int64_t{1} << 26)) return false;
  if (!layer_.Create(static_cast<int32_t>(w), static_cast<int32_t>(h))) return false;
  layer_.Fill(0, 0, layer_.Width(), layer_.Height(), style.keyColour);
  magnification_ = magnification;
  wrapWidth_ = wrapWidth;
  fullWidth_ = fullWidth;
  height_ = height;
  RebuildLinesOnLayer();
  RecreateFont();
  return true;
}

bool MessageWindow::RecreateFont() {
  if (!fonts_) return false;
  FontRequest request;
  request.faceName = style.faceName;
  // Glyphs are rasterised at the magnified size, so size 32 at magnification 2 asks for 64. The
  // unsigned product wraps where a signed one would be undefined for an extreme size.
  request.cellHeight = static_cast<int32_t>(static_cast<uint32_t>(style.size) *
                                            static_cast<uint32_t>(magnification_));
  request.weight = style.weight;
  request.italic = style.italic != 0;
  request.underline = style.underline != 0;
  request.strikeOut = style.strikeout != 0;
  std::shared_ptr<FontFace> font = fonts_->CreateFont(request);
  // The font in use is replaced only once its successor exists; after a failure text goes on in
  // the old one, although the style already holds the new values.
  if (!font) return false;
  font_ = std::move(font);
  return true;
}

void MessageWindow::SetFontName(const ByteString& name) {
  if (name == style.faceName) return;
  style.faceName = name;
  RecreateFont();
}

// On a line with text the pen moves by the difference: going from 32 to 24 lowers it by 8. On an
// empty line it stays where it is.
void MessageWindow::SetFontSize(int32_t size) {
  if (size == style.size) return;
  // The new characters end at the same bottom as the line's earlier ones.
  if (!lines_[lineIndex_].text.empty()) penY_ = WrapAdd(penY_, WrapSub(style.size, size));
  style.size = size;
  RecreateFont();
}

bool MessageWindow::SetWeight(int32_t weight) {
  if (weight == style.weight) return true;
  // As unsigned, a negative weight becomes a huge number, so this one test accepts exactly 0 to
  // 1000.
  if (static_cast<uint32_t>(weight) > 1000) return false;
  style.weight = weight;
  RecreateFont();
  return true;
}

void MessageWindow::SetItalic(int32_t on) {
  if (on == style.italic) return;
  style.italic = on;
  RecreateFont();
}

void MessageWindow::SetUnderline(int32_t on) {
  if (on == style.underline) return;
  style.underline = on;
  RecreateFont();
}

void MessageWindow::SetStrikeout(int32_t on) {
  if (on == style.strikeout) return;
  style.strikeout = on;
  RecreateFont();
}

bool MessageWindow::SetKeyColour(ColourRef colour) {
  if (!IsEmpty()) return false;
  style.keyColour = colour;
  layer_.Fill(0, 0, layer_.Width(), layer_.Height(), colour);
  return true;
}

// With text on the line, going from spacing 2 to 5 moves the pen 3 to the right, so the next
// character already stands at the new distance.
void MessageWindow::SetSpacing(int32_t spacing) {
  // The pen already holds the old spacing after the last character.
  if (!lines_[lineIndex_].text.empty()) penX_ = WrapAdd(penX_, WrapSub(spacing, style.spacing));
  style.spacing = spacing;
}

void MessageWindow::SetLeading(int32_t leading) { style.leading = leading; }

int32_t MessageWindow::CellWidth(uint16_t code) {
  if (!font_ || magnification_ <= 0) return 0;
  int32_t width = font_->MeasureChar(code);
  // Rounded up so that a cell is never narrower than its glyph's measured width: 33 at
  // magnification 2 gives (2 + 33 - 1) / 2 = 17.
  return (magnification_ + width - 1) / magnification_;
}

void MessageWindow::DrawGlyph(uint16_t code, int32_t x, int32_t y, ColourRef colour) {
  if (!font_ || !layer_.IsCreated()) return;
  GlyphCanvas canvas{layer_.Pixels(), layer_.Width(), layer_.Height(), layer_.Pitch()};
  font_->DrawChar(code, canvas, WrapMul(x, magnification_), WrapMul(y, magnification_),
                  ToRgb555(colour));
}

// For a character 16 wide and 32 high at (10, 0), a shadow offset of 2 gives left 10, top 0, right
// 28, bottom 34; an offset of -2 gives 8, -2, 26, 32.
Rect MessageWindow::CellRect(int32_t x, int32_t y, int32_t cx) const {
  // Positions come from scripts; like the scripts' own integers they wrap instead of failing.
  const int32_t o = style.shadowOffset;
  Rect r = o > 0 ? Rect{x, y, WrapAdd(WrapAdd(x, o), cx), WrapAdd(WrapAdd(y, o), style.size)}
                 : Rect{WrapAdd(x, o), WrapAdd(y, o), WrapAdd(x, cx), WrapAdd(y, style.size)};
  // The edge reaches one pixel to every side, but a shadow already covers that pixel on the sides
  // it falls to, so just the opposite sides grow.
  if (style.edge) {
    if (o > 0) {
      r.left -= 1;
      r.top -= 1;
    } else if (o == 0) {
      r = {r.left - 1, r.top - 1, r.right + 1, r.bottom + 1};
    } else {
      r.right += 1;
      r.bottom += 1;
    }
  }
  return r;
}

bool MessageWindow::WrapBeforeWord(const char* text) {
  const ByteString& line = lines_[lineIndex_].text;
  if (line.empty() || !IsWordCharacter(text[0])) return false;
  if (text[0] == ' ') {
    if (CellRect(penX_, penY_, CellWidth(' ')).right <= wrapWidth_) return false;
    NewLine();
    return true;
  }
  // The look-ahead runs once per word, at its first character after a blank; inside a word the
  // line no longer ends in a blank.
  if (line[line.size() - 1] != ' ') return false;
  int32_t x = penX_;
  // Measures the word without drawing it. With wrap width 100, the pen at 80, cells of 8 and no
  // spacing, shadow or edge, "abc" would end at 104 and so moves to a new line.
  for (const char* p = text; IsWordCharacter(*p) && *p != ' '; ++p) {
    const int32_t cx = CellWidth(static_cast<uint8_t>(*p));
    if (CellRect(x, penY_, cx).right > wrapWidth_) {
      // A word too wide for a whole line moves down just once, since the new line is empty and the
      // first test then returns early; DrawText breaks it where it no longer fits.
      NewLine();
      return false;
    }
    x = WrapAdd(WrapAdd(x, cx), style.spacing);
  }
  return false;
}

void MessageWindow::DrawText(const char* text, bool present, Rect* out) {
  if (!text || text[0] == '\0') return;
  Rect acc;
  const int32_t o = style.shadowOffset;
  for (const char* p = text; *p != '\0';) {
    if (*p == '\n') {
      ++p;
      if (present) {
        PresentRect(acc);
        acc = {};
      }
      NewLine();
      continue;
    }
    uint16_t code = 0;
    const size_t length = NextSjisChar(p, code);
    const int32_t cx = CellWidth(code);
    int32_t x = penX_, y = penY_;
    Rect r = CellRect(x, y, cx);
    // Line-head-forbidden characters may hang out to the full width. With wrap width 400 and full
    // width 432, one that covers 400 to 432 stays on the line, while another character there
    // wraps.
    const int32_t limit = IsLineHeadForbidden(code) ? fullWidth_ : wrapWidth_;
    // Tested once, not in a loop: a character wider than the limit itself is still drawn on its
    // new line instead of wrapping for ever.
    if (r.right > limit) {
      if (present) {
        PresentRect(acc);
        acc = {};
      }
      NewLine();
      r = OffsetRect(r, WrapSub(penX_, x), WrapSub(penY_, y));
      x = penX_;
      y = penY_;
    }
    LineRecord& line = lines_[lineIndex_];
    // Taken after any wrap, so the start belongs to the line that really receives the character;
    // RedrawLine begins from it.
    if (line.text.empty()) {
      line.startX = penX_;
      line.startY = penY_;
    }
    line.text.Append(p, length);
    // The rect has to grow before anything is presented, because PresentRect copies nothing
    // outside the lines' rects.
    GrowLineRect(lineIndex_, r);
    acc = UnionRect(acc, r);

    // Later glyphs cover earlier ones, hence shadow, then edge, then the character itself on top.
    DrawGlyph(code, WrapAdd(x, o), WrapAdd(y, o), style.shadowColour);
    if (style.edge) {
      DrawGlyph(code, x, WrapSub(y, 1), style.shadowColour);
      DrawGlyph(code, WrapSub(x, 1), y, style.shadowColour);
      DrawGlyph(code, WrapAdd(x, 1), y, style.shadowColour);
      DrawGlyph(code, x, WrapAdd(y, 1), style.shadowColour);
    }
    DrawGlyph(code, x, y, style.textColour);

    penX_ = WrapAdd(WrapAdd(x, cx), style.spacing);
    lastX_ = penX_;
    lastY_ = y;
    p += length;
  }
  if (present) PresentRect(acc);
  if (out) *out = acc;
}

void MessageWindow::GrowLineRect(int32_t index, const Rect& cell) {
  Rect& rect = lines_[index].rect;
  const Rect layerBox{0, 0, fullWidth_, height_};
  // Read before the rect grows: a line enters the index just when it first reaches the layer, and
  // so not twice.
  const bool wasOnLayer = !IsRectEmpty(IntersectRect(rect, layerBox));
  rect = UnionRect(rect, cell);
  if (!wasOnLayer && !IsRectEmpty(IntersectRect(rect, layerBox))) {
    // The insertion keeps the order that the early stop in PresentRect and the binary searches of
    // ClearLine and Clear need, also when RedrawLine returns to an earlier line.
    linesOnLayer_.insert(std::upper_bound(linesOnLayer_.begin(), linesOnLayer_.end(), index),
                         index);
  }
  if (index < textRectLines_) textRect_ = UnionRect(textRect_, rect);
}

void MessageWindow::ForgetLineRect(int32_t index) {
  Rect& rect = lines_[index].rect;
  // The union shrinks only when the rect held one of its edges.
  if (index < textRectLines_ && !IsRectEmpty(rect) &&
      (rect.left == textRect_.left || rect.top == textRect_.top || rect.right == textRect_.right ||
       rect.bottom == textRect_.bottom)) {
    textRectStale_ = true;
  }
  rect = {};
}

void MessageWindow::RebuildLinesOnLayer() {
  linesOnLayer_.clear();
  const Rect layerBox{0, 0, fullWidth_, height_};
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (!IsRectEmpty(IntersectRect(lines_[i].rect, layerBox))) {
      linesOnLayer_.push_back(static_cast<int32_t>(i));
    }
  }
}

void MessageWindow::NewLine() {
  ++lineIndex_;
  penX_ = 0;
  penY_ = WrapAdd(penY_, WrapAdd(style.leading, style.size));
  // Clear sets the index back but keeps the records, so a new one is added only when no earlier
  // one can be reused.
  if (static_cast<size_t>(lineIndex_) >= lines_.size()) lines_.emplace_back();
}

void MessageWindow::MoveTo(int32_t x, int32_t y) {
  if (x == penX_ && y == penY_) return;
  // A record holds a single start position, so a jump in the middle of a line could not be
  // replayed by RedrawLine; text after the jump gets a line of its own.
  if (!lines_[lineIndex_].text.empty()) NewLine();
  penX_ = x;
  penY_ = y;
}

void MessageWindow::MoveBy(int32_t dx, int32_t dy) {
  MoveTo(WrapAdd(penX_, dx), WrapAdd(penY_, dy));
}

void MessageWindow::MoveFromLast(int32_t dx, int32_t dy) {
  MoveTo(WrapAdd(lastX_, dx), WrapAdd(lastY_, dy));
}

void MessageWindow::ClearLine(int32_t index) {
  if (index < 0 || index > lineIndex_) return;
  LineRecord& line = lines_[index];
  // Only the part on the layer has pixels to clear.
  const Rect r = IntersectRect(line.rect, {0, 0, fullWidth_, height_});
  const int32_t m = magnification_;
  if (!IsRectEmpty(r)) {
    layer_.Fill(r.left * m, r.top * m, r.Width() * m, r.Height() * m, style.keyColour);
  }
  auto found = std::lower_bound(linesOnLayer_.begin(), linesOnLayer_.end(), index);
  if (found != linesOnLayer_.end() && *found == index) linesOnLayer_.erase(found);
  // Comes last because the fill above needs the rect that this empties.
  EmptyLine(index);
}

void MessageWindow::EmptyLine(int32_t index) {
  LineRecord& line = lines_[index];
  ForgetLineRect(index);
  line.startX = line.startY = 0;
  line.text.Clear();
}

void MessageWindow::Clear() {
  if (beforeClear) beforeClear(*this);
  // The lines go from the index at once rather than one by one, and the layer is cleared whole
  // below rather than line by line.
  linesOnLayer_.erase(linesOnLayer_.begin(),
                      std::upper_bound(linesOnLayer_.begin(), linesOnLayer_.end(), lineIndex_));
  for (int32_t i = 0; i <= lineIndex_; ++i) EmptyLine(i);
  // Glyph parts outside their cells (the lean of an italic, an overhanging stroke) are not in
  // any line's rect; without this they would stay in the layer and come back with later text.
  if (layer_.IsCreated()) layer_.Fill(0, 0, layer_.Width(), layer_.Height(), style.keyColour);
  lineIndex_ = 0;
  penX_ = penY_ = lastX_ = lastY_ = 0;
}

bool MessageWindow::GetLine(int32_t index, LineRecord& out) const {
  if (index < 0 || index > lineIndex_) return false;
  out.text = lines_[index].text;
  out.rect = lines_[index].rect;
  return true;
}

void MessageWindow::RedrawLine(int32_t index, bool present) {
  if (index < 0 || index > lineIndex_) return;
  const int32_t savedIndex = lineIndex_, savedX = penX_, savedY = penY_;
  // Makes the old line the current one, with the pen at its recorded start, so that DrawText lays
  // the same characters out again in the present style.
  lineIndex_ = index;
  penX_ = lines_[index].startX;
  penY_ = lines_[index].startY;
  // ClearLine empties the record's text, so the characters have to be copied out first.
  ByteString copy(lines_[index].text);
  ClearLine(index);
  DrawText(copy.c_str(), present, nullptr);
  // The last position keeps what this drawing left.
  lineIndex_ = savedIndex;
  penX_ = savedX;
  penY_ = savedY;
}

void MessageWindow::PresentRect(const Rect& rect) {
  if (IsRectEmpty(rect) || !target_ || !layer_.IsCreated()) return;
  // Only the part on the layer has pixels to composite.
  const Rect onLayer = IntersectRect(rect, {0, 0, fullWidth_, height_});
  for (int32_t i : linesOnLayer_) {
    // The index is sorted, so the first line past the current one ends the search.
    if (i > lineIndex_) break;
    Rect part = IntersectRect(onLayer, lines_[i].rect);
    if (IsRectEmpty(part)) continue;
    // Position and size are in window units; the layer is larger by the magnification, which is
    // passed along for the shrinking. Where the rects of two lines overlap, the shared area is
    // copied once for each.
    target_->ShrinkCopyKeyed(WrapAdd(part.left, windowX_), WrapAdd(part.top, windowY_),
                             part.Width(), part.Height(), layer_, part.left, part.top,
                             style.keyColour, magnification_);
  }
}

void MessageWindow::PresentLine(int32_t index) {
  if (index < 0 || index > lineIndex_) return;
  PresentRect(lines_[index].rect);
}

void MessageWindow::PresentAll() {
  for (int32_t i = 0; i <= lineIndex_; ++i) PresentLine(i);
}

int32_t MessageWindow::MeasureLine(const char* text) {
  int32_t width = 0;
  for (const char* p = text; *p != '\0' && *p != '\n';) {
    uint16_t code = 0;
    p += NextSjisChar(p, code);
    width = WrapAdd(width, WrapAdd(CellWidth(code), style.spacing));
  }
  // The spacing after the last character does not count: three characters of 16 with spacing 2 add
  // up to 54 and measure 52.
  return WrapSub(width, style.spacing);
}

bool MessageWindow::IsLineHeadForbidden(uint16_t code) {
  static constexpr uint16_t kForbidden[] = {
      0x8141, 0x8142, 0x8148, 0x8149, 0x815B, 0x816A, 0x8176, 0x8178, 0x8199, 0x81F4,
      0x829F, 0x82A1, 0x82A3, 0x82A5, 0x82A7, 0x82C1, 0x82E1, 0x82E3, 0x82E5, 0x8340,
      0x8342, 0x8344, 0x8346, 0x8348, 0x8362, 0x8383, 0x8385, 0x8387,
  };
  for (uint16_t c : kForbidden) {
    if (c == code) return true;
  }
  return false;
}

Rect MessageWindow::TextRect() const {
  // Starts over when a counted rect was dropped or the line index went back: with five lines
  // counted and the index at 0 again, 5 > 1.
  if (textRectStale_ || textRectLines_ > lineIndex_ + 1) {
    textRect_ = {};
    textRectLines_ = 0;
    textRectStale_ = false;
  }
  // Adds just the lines begun since the last call; GrowLineRect keeps those already counted up to
  // date.
  for (; textRectLines_ <= lineIndex_; ++textRectLines_) {
    textRect_ = UnionRect(textRect_, lines_[textRectLines_].rect);
  }
  return textRect_;
}

}  // namespace tsumugi
