// Layout, wrapping, redrawing and compositing of the message window, with box glyphs so that
// nothing depends on a real font's shapes.
#include "text/message_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "fake_font.h"

namespace tsumugi {
namespace {

using testing::BoxFonts;

std::string Sjis(const char* utf8) { return Utf8ToCp932(utf8); }

class MessageWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    target.Create(640, 480);
    target.Fill(0, 0, 640, 480, kBackground);
    window.SetFontRasterizer(&fonts);
    ASSERT_TRUE(window.Init(&target, 600, 640, 480, 1));
  }
  void Draw(const char* utf8, Rect* out = nullptr) {
    window.DrawText(Sjis(utf8).c_str(), false, out);
  }
  Rect LineRect(int32_t i) {
    LineRecord line;
    EXPECT_TRUE(window.GetLine(i, line));
    return line.rect;
  }
  std::string LineText(int32_t i) {
    LineRecord line;
    EXPECT_TRUE(window.GetLine(i, line));
    return Cp932ToUtf8(line.text.view());
  }

  static constexpr ColourRef kBackground = 0x804020;
  BoxFonts fonts;
  Surface target;
  MessageWindow window;
};

TEST_F(MessageWindowTest, CharacterRectIncludesShadowAndEdge) {
  struct Case {
    int32_t offset;
    bool edge;
    Rect rect;
  };
  // A single-byte box is 16 wide at size 32.
  const Case cases[] = {
      {2, false, {0, 0, 18, 34}},  {-2, false, {-2, -2, 16, 32}}, {0, true, {-1, -1, 17, 33}},
      {2, true, {-1, -1, 18, 34}}, {-2, true, {-2, -2, 17, 33}},  {0, false, {0, 0, 16, 32}},
  };
  for (const Case& c : cases) {
    window.Clear();
    window.style.shadowOffset = c.offset;
    window.style.edge = c.edge;
    Rect out;
    Draw("A", &out);
    EXPECT_EQ(out, c.rect) << c.offset << " " << c.edge;
    EXPECT_EQ(LineRect(0), c.rect);
  }
}

TEST_F(MessageWindowTest, PenAndLastPositionFollowEachCharacter) {
  window.SetSpacing(2);
  window.MoveTo(10, 40);
  Draw("Aあ");
  EXPECT_EQ(window.PenX(), 10 + 16 + 2 + 32 + 2);
  EXPECT_EQ(window.PenY(), 40);
  EXPECT_EQ(window.LastX(), window.PenX());
  EXPECT_EQ(window.LastY(), 40);
  LineRecord line;
  ASSERT_TRUE(window.GetLine(0, line));
  EXPECT_EQ(line.rect, (Rect{10, 40, 60, 72}));
  EXPECT_FALSE(window.GetLine(1, line));
}

TEST_F(MessageWindowTest, WrapsOrdinaryCharactersAtTheWrapWidthAndForbiddenOnesAtTheFullWidth) {
  struct Case {
    const char* text;
    int32_t x;
    bool wraps;
  };
  // Wrap width 600, full width 640; double-byte boxes are 32 wide.
  const Case cases[] = {
      {"。", 588, false},  // ends at 620, within the full width
      {"あ", 588, true},   // ends at 620, beyond the wrap width
      {"。", 612, true},   // ends at 644, beyond the full width
      {"あ", 568, false},  // ends exactly at the wrap width
      {"っ", 608, false},  // ends exactly at the full width
  };
  for (const Case& c : cases) {
    window.Clear();
    window.MoveTo(c.x, 0);
    Rect out;
    Draw(c.text, &out);
    EXPECT_EQ(window.LineIndex(), c.wraps ? 1 : 0) << c.text << " at " << c.x;
    EXPECT_EQ(out, c.wraps ? (Rect{0, 32, 32, 64}) : (Rect{c.x, 0, c.x + 32, 32}));
    EXPECT_EQ(LineText(window.LineIndex()), c.text);
  }
}

TEST_F(MessageWindowTest, WrappedLineContinuesWithLeadingOnTheNextRecord) {
  window.SetLeading(6);
  std::string text;
  for (int i = 0; i < 20; ++i) text += "あ";  // 18 fit in 600, the 19th wraps
  Draw(text.c_str());
  EXPECT_EQ(window.LineIndex(), 1);
  EXPECT_EQ(LineRect(0), (Rect{0, 0, 576, 32}));
  EXPECT_EQ(LineRect(1), (Rect{0, 38, 64, 70}));
  EXPECT_EQ(window.PenX(), 64);
}

TEST_F(MessageWindowTest, CharacterWiderThanTheWrapWidthStillMovesOnce) {
  ASSERT_TRUE(window.Resize(20, 640, 480, 1));
  Rect out;
  Draw("あい", &out);
  // Each character is tested once: the first moves to line 1, the second to line 2.
  EXPECT_EQ(window.LineIndex(), 2);
  EXPECT_EQ(LineText(0), "");
  EXPECT_EQ(LineRect(1), (Rect{0, 32, 32, 64}));
  EXPECT_EQ(LineRect(2), (Rect{0, 64, 32, 96}));
}

TEST_F(MessageWindowTest, LineFeedAtTheEndLeavesAnEmptyNewLine) {
  Draw("AB\n");
  EXPECT_EQ(window.LineIndex(), 1);
  EXPECT_EQ(window.PenX(), 0);
  EXPECT_EQ(window.PenY(), 32);
  EXPECT_EQ(LineText(1), "");
  EXPECT_EQ(window.LastX(), 32);  // the last character is still the B
  EXPECT_EQ(window.LastY(), 0);
}

TEST_F(MessageWindowTest, SizeAndSpacingChangesInMidLine) {
  window.SetSpacing(4);  // empty line: nothing moves
  EXPECT_EQ(window.PenX(), 0);
  Draw("A");
  EXPECT_EQ(window.PenX(), 20);
  window.SetSpacing(0);
  EXPECT_EQ(window.PenX(), 16);
  window.SetSpacing(4);
  EXPECT_EQ(window.PenX(), 20);

  window.SetFontSize(24);  // the smaller characters sit on the same bottom line
  EXPECT_EQ(window.PenY(), 8);
  EXPECT_EQ(fonts.requests.back().cellHeight, 24);
  Rect out;
  Draw("あ", &out);
  EXPECT_EQ(out, (Rect{20, 8, 44, 32}));
  EXPECT_EQ(LineRect(0), (Rect{0, 0, 44, 32}));

  window.NewLine();  // now empty: a size change moves nothing
  const int32_t y = window.PenY();
  window.SetFontSize(32);
  EXPECT_EQ(window.PenY(), y);
}

TEST_F(MessageWindowTest, MeasureLine) {
  EXPECT_EQ(window.MeasureLine(""), 0);
  window.SetSpacing(2);
  EXPECT_EQ(window.MeasureLine(""), -2);
  EXPECT_EQ(window.MeasureLine(Sjis("あい").c_str()), 66);
  EXPECT_EQ(window.MeasureLine(Sjis("あA\nいい").c_str()), 32 + 2 + 16);
}

// The text display's word wrap, character by character as it draws them.
TEST_F(MessageWindowTest, WordWrapBreaksHalfWidthTextAtBlanks) {
  struct Case {
    const char* text;
    std::vector<std::string> lines;
  };
  // Wrap width 100: six half-width boxes of 16 fit, the seventh ends at 112.
  const Case cases[] = {
      {"abc defg hi", {"abc ", "defg ", "hi"}},
      {"abcdef ghi", {"abcdef", "ghi"}},           // the blank past the width is dropped
      {"ab cdefghijk", {"ab ", "cdefgh", "ijk"}},  // too long for a line: cut as before
      {"ab c, de-f.", {"ab c, ", "de-f."}},        // punctuation belongs to its word
      {"abc  defg", {"abc  ", "defg"}},
      {"abcde あいう", {"abcde ", "あいう"}},  // double-byte text keeps its own rule
  };
  for (const Case& c : cases) {
    window.Clear();
    ASSERT_TRUE(window.Resize(100, 640, 480, 1));
    std::string text = Sjis(c.text);
    for (const char* p = text.c_str(); *p != '\0';) {
      if (window.WrapBeforeWord(p)) {
        ++p;
        continue;
      }
      uint16_t code = 0;
      size_t n = NextSjisChar(p, code);
      window.DrawText(std::string(p, n).c_str(), false);
      p += n;
    }
    std::vector<std::string> lines;
    for (int32_t i = 0; i <= window.LineIndex(); ++i) lines.push_back(LineText(i));
    EXPECT_EQ(lines, c.lines) << c.text;
  }
}

TEST_F(MessageWindowTest, MoveToStartsANewRecordOnlyWhenThePenMoves) {
  Draw("A");
  window.MoveTo(16, 0);  // the pen's own position
  EXPECT_EQ(window.LineIndex(), 0);
  window.MoveTo(100, 0);  // same row, after text: a new record
  EXPECT_EQ(window.LineIndex(), 1);
  EXPECT_EQ(window.PenX(), 100);
  EXPECT_EQ(window.PenY(), 0);
  window.MoveBy(5, 5);  // the new line holds no text yet
  EXPECT_EQ(window.LineIndex(), 1);
  Draw("B");
  window.MoveFromLast(3, 0);
  EXPECT_EQ(window.LineIndex(), 2);
  EXPECT_EQ(window.PenX(), 105 + 16 + 3);
  LineRecord line;
  ASSERT_TRUE(window.GetLine(1, line));
  EXPECT_EQ(line.rect, (Rect{105, 5, 121, 37}));
}

TEST_F(MessageWindowTest, RedrawLineOfAWrappedLineRedrawsOnlyItsFirstRecord) {
  std::string text;
  for (int i = 0; i < 19; ++i) text += "あ";
  Draw(text.c_str());
  ASSERT_EQ(window.LineIndex(), 1);
  const int32_t penX = window.PenX(), penY = window.PenY();
  window.style.textColour = 0x00FF00;
  window.RedrawLine(0, false);
  const Surface& layer = window.Layer();
  EXPECT_EQ(layer.GetPixel(5, 5), 0x00FF00u);
  EXPECT_EQ(layer.GetPixel(570, 5), 0x00FF00u);
  EXPECT_EQ(layer.GetPixel(5, 37), 0xFFFFFFu);  // line 1 keeps its look
  EXPECT_EQ(LineText(0), std::string(text, 0, 18 * 3));
  EXPECT_EQ(window.LineIndex(), 1);
  EXPECT_EQ(window.PenX(), penX);
  EXPECT_EQ(window.PenY(), penY);
  window.RedrawLine(5, false);  // beyond the line index: nothing
  EXPECT_EQ(window.LineIndex(), 1);
}

TEST_F(MessageWindowTest, ResizeRefusals) {
  struct Case {
    int32_t wrap, full, height, magnification;
  };
  const Case refused[] = {{600, 500, 480, 1}, {600, 640, 0, 1}, {600, 640, 480, 0},
                          {600, 640, 480, 5}, {0, 640, 480, 1}, {600, 640, -1, 1}};
  for (const Case& c : refused) {
    EXPECT_FALSE(window.Resize(c.wrap, c.full, c.height, c.magnification));
    EXPECT_EQ(window.WrapWidth(), 600);
    EXPECT_EQ(window.FullWidth(), 640);
    EXPECT_EQ(window.Height(), 480);
    EXPECT_EQ(window.Magnification(), 1);
  }
  // Only the wrap width: the layer stays, and the next line wraps at the new width.
  const uint16_t* pixels = window.Layer().Pixels();
  EXPECT_TRUE(window.Resize(100, 640, 480, 1));
  EXPECT_EQ(window.Layer().Pixels(), pixels);
  Draw("ああああ");
  EXPECT_EQ(window.LineIndex(), 1);
  // Holding text, even the current numbers are refused.
  EXPECT_FALSE(window.Resize(100, 640, 480, 1));
}

TEST_F(MessageWindowTest, MagnificationScalesTheLayerAndTheFont) {
  ASSERT_TRUE(window.Resize(600, 640, 480, 2));
  EXPECT_EQ(window.Layer().Width(), 1280);
  EXPECT_EQ(window.Layer().Height(), 960);
  EXPECT_EQ(fonts.requests.back().cellHeight, 64);
  Rect out;
  Draw("A", &out);  // measured 32 at the magnified size: 16 in the window
  EXPECT_EQ(out, (Rect{0, 0, 16, 32}));
  EXPECT_EQ(window.Layer().GetPixel(31, 63), 0xFFFFFFu);
  EXPECT_EQ(window.Layer().GetPixel(32, 0), 0xFF00FFu);
}

TEST_F(MessageWindowTest, StyleSetters) {
  EXPECT_TRUE(window.SetWeight(1000));
  EXPECT_FALSE(window.SetWeight(1001));
  EXPECT_FALSE(window.SetWeight(-1));
  EXPECT_EQ(window.style.weight, 1000);
  EXPECT_EQ(fonts.requests.back().weight, 1000);
  const size_t made = fonts.requests.size();
  window.SetItalic(0);  // unchanged: no new font
  window.SetFontName(window.style.faceName);
  EXPECT_EQ(fonts.requests.size(), made);
  window.SetItalic(1);
  window.SetUnderline(1);
  window.SetStrikeout(1);
  EXPECT_TRUE(fonts.requests.back().italic && fonts.requests.back().underline &&
              fonts.requests.back().strikeOut);
  EXPECT_EQ(Cp932ToUtf8(fonts.requests.back().faceName.view()), "ＭＳ ゴシック");

  EXPECT_TRUE(window.SetKeyColour(0x00FF00));
  EXPECT_EQ(window.Layer().GetPixel(0, 0), 0x00FF00u);
  Draw("A");
  EXPECT_FALSE(window.SetKeyColour(0x0000FF));
  EXPECT_EQ(window.style.keyColour, 0x00FF00u);
}

TEST_F(MessageWindowTest, PresentTouchesOnlyLineRects) {
  window.SetWindowPosition(20, 100);
  window.style.shadowOffset = 2;
  window.style.shadowColour = 0x0000FF;
  window.DrawText(Sjis("AB\nC").c_str(), true, nullptr);
  // Line 0 at (20, 100)-(54, 134), line 1 one line lower; the shadow shows right and below.
  EXPECT_EQ(target.GetPixel(20, 100), 0xFFFFFFu);
  EXPECT_EQ(target.GetPixel(53, 133), 0x0000FFu);
  EXPECT_EQ(ToRgb555(target.GetPixel(54, 100)), ToRgb555(kBackground));
  EXPECT_EQ(target.GetPixel(20, 132), 0xFFFFFFu);
  EXPECT_EQ(target.GetPixel(22, 165), 0x0000FFu);
  EXPECT_EQ(ToRgb555(target.GetPixel(38, 150)), ToRgb555(kBackground));

  // A rect that misses every line draws nothing, even on the layer's key pixels.
  target.Fill(0, 0, 640, 480, kBackground);
  window.PresentRect({200, 200, 300, 300});
  window.PresentRect({});
  EXPECT_EQ(ToRgb555(target.GetPixel(20, 100)), ToRgb555(kBackground));
  window.PresentAll();
  EXPECT_EQ(target.GetPixel(20, 100), 0xFFFFFFu);
}

TEST_F(MessageWindowTest, TextRectFollowsClearedLines) {
  Draw("AB\nC\nDEF");
  EXPECT_EQ(window.TextRect(), (Rect{0, 0, 48, 96}));
  struct Step {
    int32_t cleared;
    Rect left;
  };
  const Step steps[] = {{1, {0, 0, 48, 96}},  // inside the union on three sides
                        {2, {0, 0, 32, 32}},
                        {0, {}}};
  for (const Step& step : steps) {
    window.ClearLine(step.cleared);
    EXPECT_EQ(window.TextRect(), step.left) << step.cleared;
  }
  Draw("G");
  EXPECT_EQ(window.TextRect(), (Rect{48, 64, 64, 96}));
  window.RedrawLine(2, false);
  EXPECT_EQ(window.TextRect(), (Rect{48, 64, 64, 96}));
}

TEST_F(MessageWindowTest, PresentFindsLinesOnTheLayerAmongManyBelowIt) {
  for (int i = 0; i < 40; ++i) Draw("A\n");  // fifteen lines fit the layer
  window.MoveTo(100, 0);
  Draw("B");
  EXPECT_EQ(window.TextRect(), (Rect{0, 0, 116, 40 * 32}));
  window.PresentRect({0, 0, 640, 480});
  EXPECT_EQ(target.GetPixel(0, 0), 0xFFFFFFu);
  EXPECT_EQ(target.GetPixel(0, 14 * 32), 0xFFFFFFu);
  EXPECT_EQ(target.GetPixel(100, 0), 0xFFFFFFu);
  EXPECT_EQ(ToRgb555(target.GetPixel(16, 0)), ToRgb555(kBackground));
  window.Clear();
  target.Fill(0, 0, 640, 480, kBackground);
  window.PresentAll();
  EXPECT_EQ(ToRgb555(target.GetPixel(0, 0)), ToRgb555(kBackground));
}

TEST_F(MessageWindowTest, ClearEmptiesEveryLineAndTheLayer) {
  window.SetItalic(1);
  Draw("AB\nCD");
  EXPECT_EQ(window.Layer().GetPixel(33, 40), 0xFFFFFFu);  // the lean, outside every line rect
  window.Clear();
  EXPECT_TRUE(window.IsEmpty());
  EXPECT_EQ(window.PenX(), 0);
  EXPECT_EQ(window.LastX(), 0);
  EXPECT_EQ(LineRect(0), Rect{});
  for (int32_t y = 0; y < 64; y += 7) {
    for (int32_t x = 0; x < 64; x += 7) EXPECT_EQ(window.Layer().GetPixel(x, y), 0xFF00FFu);
  }
}

TEST_F(MessageWindowTest, LineHeadForbiddenCharacters) {
  const char* forbidden = "、。？！ー）」』☆♪ぁぃぅぇぉっゃゅょァィゥェォッャュョ";
  std::string sjis = Sjis(forbidden);
  int count = 0;
  for (size_t i = 0; i + 1 < sjis.size(); i += 2) {
    uint16_t code = static_cast<uint16_t>(static_cast<uint8_t>(sjis[i]) << 8 |
                                          static_cast<uint8_t>(sjis[i + 1]));
    EXPECT_TRUE(MessageWindow::IsLineHeadForbidden(code)) << i / 2;
    ++count;
  }
  EXPECT_EQ(count, 28);
  int all = 0;
  for (uint32_t code = 0; code <= 0xFFFF; ++code) {
    all += MessageWindow::IsLineHeadForbidden(static_cast<uint16_t>(code)) ? 1 : 0;
  }
  EXPECT_EQ(all, 28);
}

}  // namespace
}  // namespace tsumugi
