// .txt, .tpr, .tps, .tsp and .tct: their keywords, refusals and messages, and where printed text
// lands. Box glyphs: a single-byte character is 16 x 32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_rig.h"

namespace tsumugi {
namespace {

using testing::TextRig;

// Plays the scenario to its end (or 10 s) and returns the rig for inspection.
std::unique_ptr<TextRig> Play(const std::string& start, const std::string& config = "") {
  // The rig lives on the heap so that it can be handed back with its engine state intact. Callers
  // may only read what the scenario left behind, because the clock has already run.
  auto rig = std::make_unique<TextRig>();
  rig->Scenario("start.txt", start);
  // Without a config argument no config.txt is registered at all, rather than an empty one.
  if (!config.empty()) rig->Scenario("config.txt", config);
  // EXPECT and not ASSERT, because gtest's ASSERT macros return without a value and cannot be used
  // in a function that returns one.
  EXPECT_TRUE(rig->Start());
  rig->RunUntil(10000);
  return rig;
}

// Any non-black pixel counts as painted. This works only where the surface started black and the
// text is not black, as with the default white; a test that sets a background or black text needs
// exact colours instead.
bool Painted(const Surface& s, int32_t x, int32_t y) { return s.GetPixel(x, y) != 0; }

TEST(TextCommands, TxtGeometryRefusalsAreReported) {
  auto rig = Play(
      ".txt space pos 10 20\nAB\\d\n.txt space pos 50 50\n.txt space size 700 640 480\n"
      ".txt font magnification 5\n.tpr font magnification 0\n.end\n");
  EXPECT_EQ(rig->Reports(),
            (std::vector<std::string>{
                "script error: FILE start LINE 3: 「.txt space pos」に失敗しました",
                "script error: FILE start LINE 4: 「.txt space size」に失敗しました",
                "script error: FILE start LINE 5: 「.txt font magnification」に失敗しました",
                "script error: FILE start LINE 6: 「.tpr font magnification」に失敗しました",
            }));
  const MessageWindow& w = rig->engine->text.window;
  EXPECT_EQ(w.WindowX(), 10);
  EXPECT_EQ(w.WindowY(), 20);
  EXPECT_EQ(w.WrapWidth(), 600);
  EXPECT_EQ(w.Magnification(), 1);
}

// With no text laid out, every geometry change is taken. Out-of-range weights and unknown keywords
// are dropped without a message, unlike refused geometry.
TEST(TextCommands, TxtGeometryAndStyleWhileEmpty) {
  auto rig = Play(
      ".txt space size 300 400 200\n.txt font magnification 3\n.txt font size 20\n"
      ".txt font weight 700\n.txt font weight 2000\n.txt font weight -5\n.txt font italic 5\n"
      ".txt font underline 0\n.txt font strikeout 1\n.txt font edge 2\n.txt font spacing 3\n"
      ".txt font leading 4\n.txt font offset -2\n.txt font name ＭＳ 明朝\n"
      ".txt font color transparency #00FF00\n.txt font nothing 1\n.txt what\n.end\n");
  EXPECT_TRUE(rig->Reports().empty());
  const MessageWindow& w = rig->engine->text.window;
  EXPECT_EQ(w.WrapWidth(), 300);
  EXPECT_EQ(w.FullWidth(), 400);
  EXPECT_EQ(w.Height(), 200);
  EXPECT_EQ(w.Magnification(), 3);
  // The layer is the full width times the magnification: 400 * 3.
  EXPECT_EQ(w.Layer().Width(), 1200);
  EXPECT_EQ(w.style.size, 20);
  // 2000 and -5 came after 700 and were both ignored.
  EXPECT_EQ(w.style.weight, 700);
  // The flags are normalised: italic 5 is stored as 1, and edge 2 below becomes true.
  EXPECT_EQ(w.style.italic, 1);
  EXPECT_EQ(w.style.underline, 0);
  EXPECT_EQ(w.style.strikeout, 1);
  EXPECT_TRUE(w.style.edge);
  EXPECT_EQ(w.style.spacing, 3);
  EXPECT_EQ(w.style.leading, 4);
  EXPECT_EQ(w.style.shadowOffset, -2);
  EXPECT_EQ(w.style.keyColour, 0x00FF00u);
  EXPECT_EQ(Cp932ToUtf8(w.style.faceName.view()), "ＭＳ");  // the blank ends the argument
  const FontRequest& last = rig->boxes.requests.back();
  // The font is requested at the magnified size, 20 * 3, although style.size stays 20.
  EXPECT_EQ(last.cellHeight, 60);
  EXPECT_EQ(last.weight, 700);
  EXPECT_TRUE(last.italic && last.strikeOut && !last.underline);
}

// Script colours are written #RRGGBB while ColorRef keeps red in the low byte, so the bytes come
// out reversed: #010203 is 0x030201.
TEST(TextCommands, TxtColours) {
  auto rig = Play(
      ".txt font color selected #010203\n.txt font color notselected #040506\n"
      ".txt font color selectedshadow #070809\n.txt font color notselectedshadow #0A0B0C\n"
      ".txt font color usual #FF0000\n.txt font color usualshadow #00FF00\n.end\n");
  const ChoiceColours& c = rig->engine->text.choiceColours;
  EXPECT_EQ(c.selected, 0x030201u);
  EXPECT_EQ(c.notSelected, 0x060504u);
  EXPECT_EQ(c.selectedShadow, 0x090807u);
  EXPECT_EQ(c.notSelectedShadow, 0x0C0B0Au);
  EXPECT_EQ(c.usual, 0x0000FFu);
  EXPECT_EQ(c.usualShadow, 0x00FF00u);
  // The usual colours go to two places, the choice colours and the style that the window draws
  // with.
  EXPECT_EQ(rig->engine->text.window.style.textColour, 0x0000FFu);
  EXPECT_EQ(rig->engine->text.window.style.shadowColour, 0x00FF00u);

  // Plain "shadow" sets all three choice shadows and the window's own shadow at once, and leaves
  // the text colours alone.
  auto shadow = Play(".txt font color shadow #123456\n.end\n");
  const ChoiceColours& s = shadow->engine->text.choiceColours;
  EXPECT_EQ(s.usualShadow, 0x563412u);
  EXPECT_EQ(s.selectedShadow, 0x563412u);
  EXPECT_EQ(s.notSelectedShadow, 0x563412u);
  EXPECT_EQ(shadow->engine->text.window.style.shadowColour, 0x563412u);
  EXPECT_EQ(s.usual, 0xFFFFFFu);
}

// \d drops the line feed, so B follows A on the same line: A covers x 0..16 and B 16..32. Pixel 5
// therefore tests A, which keeps its white, and pixel 21 tests B in red.
TEST(TextCommands, UsualColourChangesOnlyTheNextCharacters) {
  auto rig = Play(
      "A\\d\n.txt font color usual #FF0000\nB\\d\n.txt font color transparency #00FF00\n"
      ".end\n");
  const MessageWindow& w = rig->engine->text.window;
  EXPECT_EQ(w.Layer().GetPixel(5, 5), 0xFFFFFFu);
  EXPECT_EQ(w.Layer().GetPixel(21, 5), 0x0000FFu);
  EXPECT_EQ(w.style.keyColour, 0xFF00FFu);  // refused silently while text is shown
  EXPECT_TRUE(rig->Reports().empty());
}

// Align 7 is no valid mode and leaves the earlier 1 in force. The \n inside the argument splits
// the text into pieces, and each is centred on x 320 by its own width.
TEST(TextCommands, TprCentresEachPieceOnItsX) {
  auto rig = Play(".tpr font align 1\n.tpr font align 7\n.tpr screen 320 100 AB\\nABCD\n.end\n");
  const Surface& screen = rig->engine->gfx.screen;
  // "AB" is 32 wide: 304..336; "ABCD" 64 wide: 288..352, one line (32) lower.
  EXPECT_TRUE(Painted(screen, 304, 100));
  EXPECT_TRUE(Painted(screen, 335, 131));
  EXPECT_FALSE(Painted(screen, 303, 100));
  EXPECT_FALSE(Painted(screen, 336, 100));
  EXPECT_TRUE(Painted(screen, 288, 132));
  EXPECT_TRUE(Painted(screen, 351, 163));
  EXPECT_FALSE(Painted(screen, 287, 140));
  EXPECT_FALSE(Painted(screen, 352, 140));
  EXPECT_TRUE(rig->Shows({288, 132, 352, 164}));  // brought to the window
  // The print window is emptied after printing, so no text is left in it to block a later geometry
  // change.
  EXPECT_TRUE(rig->engine->text.printWindow.IsEmpty());
  EXPECT_EQ(rig->engine->text.printAlign, 1);
}

TEST(TextCommands, TprAlignments) {
  struct Case {
    int32_t align;
    int32_t left;  // of "AB" printed at x 100
  };
  // "AB" is 32 wide: align 0 starts at x, align 1 at 100 - 16 = 84 and align 2 at 100 - 32 = 68.
  for (const Case c : {Case{0, 100}, Case{1, 84}, Case{2, 68}}) {
    auto rig =
        Play(".tpr font align " + std::to_string(c.align) + "\n.tpr screen 100 0 AB\n.end\n");
    const Surface& screen = rig->engine->gfx.screen;
    EXPECT_TRUE(Painted(screen, c.left, 0)) << c.align;
    EXPECT_FALSE(Painted(screen, c.left - 1, 0)) << c.align;
    EXPECT_FALSE(Painted(screen, c.left + 32, 0)) << c.align;
  }
}

// Only a missing offscreen number is reported; an unknown destination is skipped silently.
// "offset" still counts as an offscreen, since it begins with "off", and having no digits it lands
// on number 0.
TEST(TextCommands, TprDestinations) {
  auto rig =
      Play(".tpr off99 0 0 AB\n.tpr offset 0 0 A\n.tpr off1 40 0 A\n.tpr nothing 0 0 A\n.end\n",
           ".scr 2\n");
  EXPECT_EQ(
      rig->Reports(),
      std::vector<std::string>{
          "script error: FILE start LINE 1: コピー先に存在しないオフスクリーンを指定しました"});
  Engine& e = *rig->engine;
  EXPECT_TRUE(Painted(*e.gfx.offscreens.At(0), 0, 0));
  EXPECT_TRUE(Painted(*e.gfx.offscreens.At(1), 40, 0));
  EXPECT_FALSE(Painted(e.gfx.screen, 0, 0));
  EXPECT_FALSE(rig->Shows({0, 0, 640, 480}));  // an offscreen print is not presented
}

// The message covers x 0..32 in red and the print 8..40 in green. Where they overlap the two
// layers differ: the screen layer holds green, the shown picture red. Only 32..40 shows the print.
TEST(TextCommands, TprKeepsTheMessageTextOnTop) {
  auto rig = Play(
      ".tsw\n.txt font color usual #FF0000\nAB\\d\n.tpr font color usual #00FF00\n"
      ".tpr screen 8 0 AB\n.end\n");
  // The print covers x 8..40 on the screen layer; the message text stays over it.
  EXPECT_EQ(rig->engine->gfx.screen.GetPixel(10, 5), 0x00FF00u);
  EXPECT_EQ(rig->ShownPixel(10, 5), ToRgb555(0x0000FF));
  EXPECT_EQ(rig->ShownPixel(30, 5), ToRgb555(0x0000FF));
  EXPECT_EQ(rig->ShownPixel(38, 5), ToRgb555(0x00FF00));
}

// The face name has no blank here, so it arrives whole. The message window's size and
// magnification must keep their defaults.
TEST(TextCommands, TprStyleIsItsOwn) {
  auto rig = Play(
      ".tpr font size 16\n.tpr font spacing 2\n.tpr font offset 1\n.tpr font edge 1\n"
      ".tpr font name ＭＳ明朝\n.tpr font color shadow #0000FF\n"
      ".tpr font color transparency #010101\n.tpr font magnification 2\n.end\n");
  const MessageWindow& p = rig->engine->text.printWindow;
  const MessageWindow& w = rig->engine->text.window;
  EXPECT_EQ(p.style.size, 16);
  EXPECT_EQ(p.style.spacing, 2);
  EXPECT_EQ(p.style.shadowOffset, 1);
  EXPECT_TRUE(p.style.edge);
  EXPECT_EQ(p.style.shadowColour, 0xFF0000u);
  EXPECT_EQ(p.style.keyColour, 0x010101u);
  EXPECT_EQ(p.Magnification(), 2);
  EXPECT_EQ(Cp932ToUtf8(p.style.faceName.view()), "ＭＳ明朝");
  EXPECT_EQ(w.style.size, 32);
  EXPECT_EQ(w.Magnification(), 1);
  EXPECT_TRUE(rig->Reports().empty());
}

TEST(TextCommands, TpsMovesThePen) {
  // Mode 0 takes screen coordinates; the pen's own position starts nothing.
  auto same = Play(".txt space pos 100 50\nAB\\d\n.tps 0 132 50\n.end\n");
  // The window stands at (100, 50) and the pen at (32, 0) after AB, so screen (132, 50) is where
  // the pen already is.
  EXPECT_EQ(same->engine->text.window.LineIndex(), 0);
  EXPECT_EQ(same->engine->text.window.PenX(), 32);

  auto by = Play("AB\\d\n.tps 1 0 10\n.end\n");
  EXPECT_EQ(by->engine->text.window.LineIndex(), 1);
  EXPECT_EQ(by->engine->text.window.PenX(), 32);
  EXPECT_EQ(by->engine->text.window.PenY(), 10);

  auto moved =
      Play(".txt space pos 100 50\nAB\\d\n.tps 0 200 50\nC\\d\n.tps 2 4 0\n.tps 9 0 0\n.end\n");
  const MessageWindow& m = moved->engine->text.window;
  LineRecord line;
  ASSERT_TRUE(m.GetLine(1, line));
  EXPECT_EQ(line.rect, (Rect{100, 0, 116, 32}));  // screen x 200 is window x 100
  // Mode 2 counts from the last character: C ends at 116, plus 4 gives 120. The unknown mode 9
  // changes nothing.
  EXPECT_EQ(m.LineIndex(), 2);
  EXPECT_EQ(m.PenX(), 120);
  EXPECT_EQ(m.PenY(), 0);
}

TEST(TextCommands, SpeedsAndFastModes) {
  auto rig = Play(".tsp 40 5\n.tct 2 0\n.end\n");
  EXPECT_EQ(rig->engine->text.textSpeedNormal, 40);
  EXPECT_EQ(rig->engine->text.textSpeedFast, 5);
  EXPECT_EQ(rig->engine->text.fastTextModeLeft, 2);
  EXPECT_EQ(rig->engine->text.fastTextModeRight, 0);
}

TEST(TextCommands, ExtremeNumbersWrapWithoutDrawingOffTheSurfaces) {
  // Positions, offsets and spacings at the ends of the 32-bit range: the layout wraps like the
  // scripts' integers and nothing outside a surface is touched (the sanitizer builds check).
  auto rig = Play(
      ".tsw\n.txt space pos 2147483000 -2147483000\n.txt font offset 2147483647\n"
      ".txt font spacing 2147483647\n.txt font leading -2147483648\nABC\\d\n"
      ".tps 0 -2147483648 2147483647\nD\\d\n.tps 2 2147483647 2147483647\nE\n"
      ".tpr font spacing -2147483648\n.tpr font align 2\n.tpr screen -2147483648 2147483647 "
      "AB\\nCD\n.mst a b 1 2147483647 2147483647 1\nF\\c\n.end\n");
  // Wrapped numbers are not refusals, so none of these commands may report an error.
  EXPECT_TRUE(rig->Reports().empty());
  EXPECT_FALSE(rig->Ended());  // waiting at the \c, with the mark placed far off the screen
}

}  // namespace
}  // namespace tsumugi
