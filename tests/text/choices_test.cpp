// The choice table, its lines in the message window, hovering and picking, and the .slt, .lcl
// and .rcl commands.
#include "text/choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "commands/choice_commands.h"
#include "gfx/frame_state.h"
#include "gfx/surface.h"
#include "support/game_harness.h"
#include "text_rig.h"

namespace tsumugi {
namespace {

using testing::GameHarness;
using testing::TextRig;

// Lines 20 pixels apart, each as wide as 10 pixels a byte of its text; "|" in a text wraps to
// the next line. Records the colours each redrawn line got.
class FakeWindow : public ChoiceWindow {
 public:
  // The rectangle is relative to the window, and stays empty until the line gets its first
  // character.
  struct Line {
    std::string text;
    Rect rect;
  };
  // Starts with one empty line, so LineIndex() is 0 and lines.back() is valid before anything is
  // drawn.
  std::vector<Line> lines{1};
  int32_t x = 100, y = 300;
  ColourRef text = 0, shadow = 0;
  std::vector<std::string> redrawn;  // "line:text colour"
  Surface* target = nullptr;

  int32_t LineIndex() const override { return static_cast<int32_t>(lines.size()) - 1; }
  bool LineHasText(int32_t j) const override { return !lines[j].text.empty(); }
  Rect LineRect(int32_t j) const override {
    // An index outside the lines gives an empty rectangle. LineHasText and RedrawLine have no such
    // check and need a valid index.
    if (j < 0 || j >= static_cast<int32_t>(lines.size())) return {};
    return lines[j].rect;
  }
  int32_t WindowX() const override { return x; }
  int32_t WindowY() const override { return y; }
  void NewLine() override { lines.push_back({}); }
  void DrawText(const ByteString& t) override {
    for (char c : std::string(t.view())) {
      // The bar is not stored, so it adds nothing to the width of either line.
      if (c == '|') {
        NewLine();
        continue;
      }
      Line& line = lines.back();
      line.text += c;
      int32_t top = 20 * LineIndex();
      line.rect = {0, top, 10 * static_cast<int32_t>(line.text.size()), top + 16};
    }
  }
  void SetTarget(Surface* t) override { target = t; }
  void SetColours(ColourRef t, ColourRef s) override {
    text = t;
    shadow = s;
  }
  void RedrawLine(int32_t j) override {
    char colour[16];
    // Records the colour in force at this moment, so the log also shows whether SetColours came
    // before the redraw.
    std::snprintf(colour, sizeof colour, "%06X", text);
    redrawn.push_back(std::to_string(j) + ":" + lines[j].text + " " + colour);
  }
};

ByteString B(const char* text) { return ByteString(text); }

TEST(ChoiceTable, HoldsNineteenChoicesAndStartsOverAfterClear) {
  ChoiceTable table;
  // Choices are numbered from 1, which leaves 0 free to mean that no choice is hovered.
  for (int32_t k = 1; k <= 19; ++k) EXPECT_TRUE(table.Add(B("c"), B(":l")));
  EXPECT_FALSE(table.Add(B("twentieth"), B(":l")));
  EXPECT_EQ(table.count, 19);
  table.Clear();
  EXPECT_EQ(table.count, 0);
  // Clearing empties the slots as well as the count, so no old text is left behind in the last
  // one.
  EXPECT_TRUE(table.slots[19].text.empty());
  table.Add(B("again"), B(":a"));
  EXPECT_EQ(table.slots[1].text, "again");
}

TEST(ChoiceTable, ShownOnLinesOfTheirOwn) {
  FakeWindow window;
  window.DrawText(B("question"));
  ChoiceTable table;
  table.Add(B("one"), B(":a"));
  table.Add(B("two|wrapped"), B(":b"));
  table.Add(B("three"), B(""));
  ShowChoices(table, window);
  // The question's line holds text, so the choices begin on the next one.
  EXPECT_EQ(table.slots[1].firstLine, 1);
  EXPECT_EQ(table.slots[1].lastLine, 1);
  EXPECT_EQ(table.slots[2].firstLine, 2);
  EXPECT_EQ(table.slots[2].lastLine, 3);
  EXPECT_EQ(table.slots[3].firstLine, 4);
  // A new line is opened after the last choice too: the question is on 0, "one" on 1, "two" on 2
  // and 3, "three" on 4, and 5 is now current.
  EXPECT_EQ(window.LineIndex(), 5);
  // An empty current line is used as it is.
  FakeWindow empty;
  ChoiceTable single;
  single.Add(B("only"), B(":x"));
  ShowChoices(single, empty);
  EXPECT_EQ(single.slots[1].firstLine, 0);
}

TEST(ChoiceTable, HoverHitsEitherLineOfAWrappedChoiceAndExcludesEdges) {
  FakeWindow window;
  ChoiceTable table;
  table.Add(B("one"), B(":a"));          // line 0: (100, 300)-(130, 316)
  table.Add(B("two|wrapped"), B(":b"));  // lines 1, 2: (100, 320)-(130, 336), (100, 340)-(170, 356)
  ShowChoices(table, window);
  struct Case {
    int32_t x, y, want;
  };
  const Case cases[] = {
      {100, 300, 1}, {129, 315, 1}, {130, 305, 0}, {110, 316, 0}, {99, 305, 0},
      {105, 325, 2}, {165, 350, 2}, {170, 350, 0}, {150, 325, 0}, {0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ChoiceAt(table, window, c.x, c.y), c.want) << c.x << "," << c.y;
  }
  // Overlapping rectangles: the lower-numbered choice wins.
  table.slots[2].firstLine = table.slots[2].lastLine = 0;
  EXPECT_EQ(ChoiceAt(table, window, 105, 305), 1);
}

TEST(ChoiceTable, RedrawUsesTheChoiceColoursAndMarksOnlyTheLines) {
  FakeWindow window;
  ChoiceTable table;
  table.Add(B("one"), B(":a"));
  table.Add(B("two|wrapped"), B(":b"));
  ShowChoices(table, window);
  table.hoveredChoice = 2;
  ChoiceColours colours;
  colours.usual = 0x111111;
  colours.selected = 0x222222;
  colours.notSelected = 0x333333;
  Surface screen, display;
  screen.Create(640, 480);
  display.Create(640, 480);
  // A white screen layer over a black display makes each copied pixel visible in the checks below.
  screen.Fill(0, 0, 640, 480, 0xFFFFFF);
  display.Fill(0, 0, 640, 480, 0);
  FrameState frame;
  RedrawChoices(table, window, colours, true, screen, display, frame);
  EXPECT_EQ(window.redrawn,
            (std::vector<std::string>{"0:one 333333", "1:two 222222", "2:wrapped 222222"}));
  // Once the lines are redrawn the usual colour is in force again, so later text does not take on
  // a choice's colour.
  EXPECT_EQ(window.text, 0x111111u);
  EXPECT_EQ(frame.dirtyRect, (Rect{100, 300, 170, 356}));
  // The background of each line comes from the screen layer; between lines nothing changes.
  EXPECT_EQ(display.GetPixel(100, 300), 0xFFFFFFu);
  EXPECT_EQ(display.GetPixel(169, 355), 0xFFFFFFu);
  EXPECT_EQ(display.GetPixel(100, 317), 0u);
  EXPECT_EQ(display.GetPixel(140, 325), 0u);

  // Hidden window: nothing drawn, the usual colours still set.
  FakeWindow hidden;
  ShowChoices(table, hidden);
  // A colour unlike the usual one, so that the check below cannot pass on a value left from
  // before.
  hidden.text = 0xABCDEF;
  FrameState untouched;
  RedrawChoices(table, hidden, colours, false, screen, display, untouched);
  EXPECT_TRUE(hidden.redrawn.empty());
  EXPECT_EQ(hidden.text, 0x111111u);
  EXPECT_TRUE(IsRectEmpty(untouched.dirtyRect));
}

TEST(ChooseHovered, TakesOnlyAHoveredChoiceWithALabel) {
  GameHarness game;
  game.Scenario("start.txt", ".end\n");
  ASSERT_EQ(game.Run(), 0);
  Engine& e = *game.engine;
  e.choices.Add(B("one"), B(":first"));
  e.choices.Add(B("two"), B(""));
  // A pick puts the label into currentLine, so this marker shows whether a refused pick wrote
  // anything.
  e.interp.currentLine = B("unchanged");
  e.choices.hoveredChoice = 0;
  EXPECT_FALSE(ChooseHovered(e));
  e.choices.hoveredChoice = 2;
  EXPECT_FALSE(ChooseHovered(e));
  EXPECT_EQ(e.choices.count, 2);
  EXPECT_EQ(e.interp.currentLine, "unchanged");
  e.choices.hoveredChoice = 1;
  EXPECT_TRUE(ChooseHovered(e));
  EXPECT_EQ(e.interp.currentLine, ":first");
  EXPECT_EQ(e.choices.count, 0);
  // The pick empties the table but leaves the hovered number, so a nonzero hoveredChoice does not
  // by itself mean that a choice exists.
  EXPECT_EQ(e.choices.hoveredChoice, 1);
  EXPECT_TRUE(e.choices.slots[1].label.empty());
}

TEST(ChoiceCommands, AddDeleteExecAndTheirMessages) {
  {
    // Twenty adds: the twentieth is refused with a message and the script goes on.
    GameHarness game;
    game.Scenario("config.txt", ".int x\n");
    std::string start;
    for (int i = 1; i <= 20; ++i) start += ".slt add choice" + std::to_string(i) + " :l\n";
    start += ".let x = 1\n";
    game.Scenario("start.txt", start);
    ASSERT_EQ(game.Run(), 0);
    EXPECT_EQ(game.Reports(),
              (std::vector<std::string>{
                  "script error: FILE start LINE 20: 選択肢は19個までしか登録できません"}));
    EXPECT_EQ(game.engine->choices.count, 19);
    EXPECT_EQ(game.engine->choices.slots[19].text, "choice19");
    EXPECT_EQ(game.Int("x"), 1);
  }
  {
    // Exec without choices: the message, and the next line runs.
    GameHarness game;
    game.Scenario("config.txt", ".int x\n");
    game.Scenario("start.txt", ".slt add a :a\n.slt delete\n.slt exec\n.slt other\n.let x = 1\n");
    ASSERT_EQ(game.Run(), 0);
    EXPECT_EQ(game.Reports(), (std::vector<std::string>{
                                  "script error: FILE start LINE 3: "
                                  "選択肢が登録されていないのに選択肢を表示しようとしました"}));
    EXPECT_EQ(game.Int("x"), 1);
  }
  {
    // Add twice, delete, add once: exec waits with only the last choice.
    GameHarness game;
    game.Scenario("config.txt", ".int x\n.str s\n");
    game.Scenario("start.txt",
                  ".let s = [x]\n.slt add one :a\n.slt add two :b\n.slt delete\n"
                  ".slt add three[s] :c\n.slt exec\n.let x = 1\n");
    ASSERT_EQ(game.Run(5000), 0);
    EXPECT_EQ(game.Reports(), std::vector<std::string>{});
    EXPECT_EQ(game.engine->interp.runState, RunState::ChoiceWaiting);
    EXPECT_EQ(game.engine->choices.count, 1);
    // x is still 0 when the script sets s from it, so [s] in the choice text becomes "0".
    EXPECT_EQ(game.engine->choices.slots[1].text, "three0");
    // The line after exec has not run, because the script is held at the choice.
    EXPECT_EQ(game.Int("x"), 0);
  }
}

TEST(ClickLabelCommands, SetAndDelete) {
  GameHarness game;
  game.Scenario("config.txt", ".str where\n");
  game.Scenario("start.txt",
                ".let where = :far\n.lcl [where] 1\n.rcl other:near\n.lcl delete\n.lcl :kept\n"
                ".rcl :right 2\n.rcl delete 5\n.end\n");
  ASSERT_EQ(game.Run(), 0);
  const InputState& input = game.engine->input;
  EXPECT_EQ(input.leftClickLabel.label, ":kept");
  // The last .lcl names no mode and gets 0; the 1 given with the first label does not carry over.
  EXPECT_EQ(input.leftClickLabel.mode, 0);
  EXPECT_TRUE(input.rightClickLabel.label.empty());
  EXPECT_EQ(input.rightClickLabel.mode, 2);  // "delete" reads no mode and leaves it
}

// Values copied out of a finished run, because the harness that held them is gone when
// PlayWithInput returns.
struct Played {
  int32_t x = 0;
  RunState runState = RunState::Dispatch;
  int32_t choices = 0;
  int32_t clickBtn = 0;
  int32_t depth = 0;
  std::vector<std::string> reports;
};

// Plays a start script against timed input. Both variables are declared for every script, so a
// test may use either, and -1 stands for one without a value.
Played PlayWithInput(const std::string& start, const std::string& input) {
  GameHarness game;
  game.Scenario("config.txt", ".int x depth\n");
  game.Scenario("start.txt", start);
  std::string error;
  EXPECT_TRUE(game.Headless().ParseInputScript(input, error)) << error;
  EXPECT_EQ(game.Run(3000), 0);
  return {game.Int("x").value_or(-1),  game.engine->interp.runState,   game.engine->choices.count,
          game.engine->input.clickBtn, game.Int("depth").value_or(-1), game.Reports()};
}

TEST(ClickLabelsInChoices, ModeZeroLabelFiresAndLeavesTheChoices) {
  Played p = PlayWithInput(
      ".lcl :out 0\n.slt add a :a\n.slt exec\n.end\n:a\n.let x = 1\n.end\n"
      ":out\n.let x = x + 2\n.slt exec\n",
      "100 click left 5 5\n");
  // The choice's own label would have set x to 1; :out adds 2 to 0, so the click went to the click
  // label and not to the choice.
  EXPECT_EQ(p.x, 2);
  EXPECT_EQ(p.runState, RunState::ChoiceWaiting);  // shown again: the choices stayed registered
  EXPECT_EQ(p.choices, 1);
  EXPECT_EQ(p.clickBtn, 1);
  EXPECT_TRUE(p.reports.empty());
}

TEST(ClickLabelsInChoices, RightButtonNeedsARightLabel) {
  // Both runs share this script and differ only in the .rcl line put before it.
  const std::string choice = ".slt add a :a\n.slt exec\n.end\n:a\n.end\n:r\n.let x = 7\n.end\n";
  Played without = PlayWithInput(choice, "100 click right 5 5\n");
  EXPECT_EQ(without.runState, RunState::ChoiceWaiting);
  EXPECT_EQ(without.choices, 1);
  // A right click without a label is not recorded as a click either.
  EXPECT_EQ(without.clickBtn, 0);
  Played with = PlayWithInput(".rcl :r\n" + choice, "100 click right 5 5\n");
  EXPECT_EQ(with.x, 7);
  EXPECT_EQ(with.clickBtn, 2);
  // Jumping through a click label keeps the choices registered, unlike picking a choice, which
  // clears them.
  EXPECT_EQ(with.choices, 1);
}

TEST(ClickLabelsInChoices, AnyStateLabelFiresOnceAndAbandonsReturns) {
  // The label fires during the wait inside the subroutine; the second click finds it gone.
  Played p = PlayWithInput(
      ".lcl :hit 1\n.sub :inner\n.let x = 100\n.end\n"
      ":inner\n.wat 2000\n.now depth _ systemtime\n.sub exit\n"
      ":hit\n.let x = x + 1\n.let depth = LastLine\n.wat 500\n.now x _ systemtime\n"
      ".let x = x + 10\n",
      "100 click left\n300 click left\n");
  // The jump does not cut the running hold short: :hit starts at 2000, its .now reads 2500,
  // and x = 100 after the call never ran.
  EXPECT_EQ(p.x, 2510);
  // The click came during the subroutine, yet :hit reads 0 here: the jump dropped the pending
  // return instead of keeping it for later.
  EXPECT_EQ(p.depth, 0);
  EXPECT_TRUE(p.reports.empty());
}

// Box glyphs 16 x 32; the window wraps at 100 pixels, so a choice of ten "A"s takes two lines.
class ChoiceRig : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Scenario("config.txt", ".int x\n");
    rig.Scenario("start.txt",
                 ".txt space size 100 640 480\n.txt font color selected #FF0000\n"
                 ".txt font color notselected #0000FF\n.tsw\n"
                 ".slt add AAAAAAAAAA :a\n.slt add BB :b\n.slt add CC\n.slt exec\n.end\n"
                 ":a\n.let x = 1\n.end\n:b\n.let x = 2\n.end\n");
    // A fatal failure in SetUp keeps the test body from running, so the tests can rely on a
    // waiting choice and four valid rectangles.
    ASSERT_TRUE(rig.Start());
    ASSERT_TRUE(rig.RunToState(RunState::ChoiceWaiting));
    for (int32_t j = 0; j < 4; ++j) {
      LineRecord line;
      ASSERT_TRUE(rig.engine->text.window.GetLine(j, line));
      // Line rectangles are relative to the window; shifted by its position they can serve as
      // pointer positions and for reading shown pixels.
      lines[j] = OffsetRect(line.rect, rig.engine->text.window.WindowX(),
                            rig.engine->text.window.WindowY());
    }
  }
  // The pointer moves, one choice tick runs, and the colour of each line's first glyph shows.
  std::vector<uint16_t> HoverAt(int32_t x, int32_t y) {
    // The position must be set before the pass, since the pass is what updates the hover and
    // redraws the lines.
    rig.Headless().SetPosition(x, y);
    rig.Pass();
    std::vector<uint16_t> colours;
    // Four pixels in from the corner is well inside the solid box of the first glyph, so the pixel
    // has the text colour.
    for (const Rect& r : lines) colours.push_back(rig.ShownPixel(r.left + 4, r.top + 4));
    return colours;
  }

  TextRig rig;
  Rect lines[4];
  // The low byte of a ColourRef is red, the reverse of the script's #RRGGBB, so #FF0000 there is
  // 0x0000FF here.
  const uint16_t red = ToRgb555(0x0000FF), blue = ToRgb555(0xFF0000);
};

TEST_F(ChoiceRig, HoverHighlightsEveryLineOfTheChoiceUnderThePointer) {
  const ChoiceTable& table = rig.engine->choices;
  ASSERT_EQ(table.slots[1].firstLine, 0);
  ASSERT_EQ(table.slots[1].lastLine, 1);
  ASSERT_EQ(table.slots[2].firstLine, 2);
  // The pointer is on the second line of choice 1, and the first line lights up with it.
  EXPECT_EQ(HoverAt(lines[1].left + 2, lines[1].top + 2),
            (std::vector<uint16_t>{red, red, blue, blue}));
  EXPECT_EQ(table.hoveredChoice, 1);
  // The last pixel inside the rectangle still counts as a hit.
  EXPECT_EQ(HoverAt(lines[0].right - 1, lines[0].bottom - 1),
            (std::vector<uint16_t>{red, red, blue, blue}));
  // The right and bottom edges are outside.
  EXPECT_EQ(HoverAt(lines[1].right, lines[1].top + 2),
            (std::vector<uint16_t>{blue, blue, blue, blue}));
  // With nothing hovered, the lines all take the not-selected colour.
  EXPECT_EQ(table.hoveredChoice, 0);
  EXPECT_EQ(HoverAt(lines[2].left, lines[3].bottom),
            (std::vector<uint16_t>{blue, blue, blue, blue}));
  EXPECT_EQ(HoverAt(lines[2].left, lines[2].top), (std::vector<uint16_t>{blue, blue, red, blue}));
  EXPECT_EQ(table.hoveredChoice, 2);
}

TEST_F(ChoiceRig, LeftClickOnAHoveredChoiceJumpsToItsLabel) {
  // On no choice, and on the choice without a label: nothing happens.
  HoverAt(600, 400);
  // HoverAt has already run a tick at this spot, which matters because a pick goes by the hovered
  // number that the tick updates.
  rig.Press(1, 600, 400);
  rig.Release(1);
  HoverAt(lines[3].left + 1, lines[3].top + 1);
  rig.Press(1, lines[3].left + 1, lines[3].top + 1);
  rig.Release(1);
  EXPECT_EQ(rig.engine->interp.runState, RunState::ChoiceWaiting);
  EXPECT_EQ(rig.engine->choices.count, 3);
  // A left click that picks nothing leaves no trace in clickBtn.
  EXPECT_EQ(rig.engine->input.clickBtn, 0);
  // The right button has no part in a choice.
  HoverAt(lines[2].left + 1, lines[2].top + 1);
  rig.Press(2, lines[2].left + 1, lines[2].top + 1);
  rig.Release(2);
  EXPECT_EQ(rig.engine->interp.runState, RunState::ChoiceWaiting);
  // The pointer has not moved since the last HoverAt, so choice 2 is still hovered and the left
  // button now picks it.
  rig.Press(1, lines[2].left + 1, lines[2].top + 1);
  rig.Release(1);
  EXPECT_EQ(rig.engine->choices.count, 0);
  EXPECT_EQ(rig.engine->input.clickBtn, 1);
  EXPECT_EQ(rig.engine->input.clickY, lines[2].top + 1);
  // The pick only sets the jump; the script needs time to run on from :b, which sets x to 2 where
  // :a would set 1.
  rig.RunUntil(rig.Now() + 100);
  EXPECT_EQ(rig.Int("x"), 2);
  EXPECT_TRUE(rig.Reports().empty());
}

}  // namespace
}  // namespace tsumugi
