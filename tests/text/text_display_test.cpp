// Text lines on the virtual clock: per-character timing, fast text, instant text after a click,
// the escapes, hooks, the click waits and showing and hiding the window. Box glyphs: a
// single-byte character is a 16 x 32 box, so character n of the first line covers x 16n..16n+16.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text_rig.h"

namespace tsumugi {
namespace {

using testing::TextRig;

Rect Cell(int32_t column, int32_t line = 0) {
  return {column * 16, line * 32, column * 16 + 16, line * 32 + 32};
}

// The game times at which cells first..first+count-1 of line 0 became visible (UINT32_MAX for a
// cell still empty at `until`).
std::vector<uint32_t> VisibleTimes(TextRig& rig, int32_t count, uint32_t until, int32_t first = 0) {
  std::vector<uint32_t> times(count, UINT32_MAX);
  auto missing = [&] {
    for (uint32_t t : times) {
      if (t == UINT32_MAX) return true;
    }
    return false;
  };
  while (missing() && rig.Now() <= until && !rig.Ended()) {
    rig.Pass();
    for (int32_t i = 0; i < count; ++i) {
      if (times[i] == UINT32_MAX && rig.Shows(Cell(first + i))) times[i] = rig.Now();
    }
  }
  return times;
}

// Presses and releases the left button whenever a click wait is waiting.
void ClickThroughWaits(TextRig& rig, uint32_t until = 60000) {
  while (!rig.Ended() && rig.Now() <= until) {
    const RunState s = rig.engine->interp.runState;
    if (s == RunState::TextContinueWaiting || s == RunState::TextPageWaiting ||
        s == RunState::ContinueWaiting || s == RunState::PageWaiting) {
      rig.Press(1);
      rig.Release(1);
    }
    rig.Pass();
  }
}

TEST(TextDisplay, CharactersAppearHundredMsApartTheFirstAtOnce) {
  TextRig rig;
  rig.Scenario("start.txt", ".tsw\nABC\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  EXPECT_EQ(VisibleTimes(rig, 3, 1000), (std::vector<uint32_t>{0, 100, 200}));
}

TEST(TextDisplay, APendingWaitHoldsTheNextCharacter) {
  TextRig rig;
  rig.Scenario("start.txt", ".tsw\n.wat 500\nAB\\d\n.wat 500\nC\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  // C follows B's 100 ms and the 500 ms of .wat, which share one step.
  EXPECT_EQ(VisibleTimes(rig, 3, 2000), (std::vector<uint32_t>{500, 600, 1200}));
}

TEST(TextDisplay, TextBeforeTheFirstTswIsLaidOutButShownByIt) {
  TextRig rig;
  rig.Scenario("start.txt", "AB\n.wat 1000\n.tsw\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  std::vector<uint32_t> times = VisibleTimes(rig, 2, 3000);
  // A's 100 ms pass before B; B's 100 ms and .wat 1000 then share the step of .tsw.
  EXPECT_EQ(times, (std::vector<uint32_t>{1200, 1200}));
}

TEST(TextDisplay, HeldLeftButtonSpeedsTextUpUnlessThePressBeganInAWait) {
  TextRig rig;
  rig.Scenario("start.txt", ".tsp 100 20\n.tsw\nABCDEFG\\cHIJKLMNO\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  // Held from 150 ms: the delay after D and later ones are the fast 20 ms.
  rig.At(150, [&] { rig.Press(1); });
  EXPECT_EQ(VisibleTimes(rig, 7, 1000), (std::vector<uint32_t>{0, 100, 200, 300, 320, 340, 360}));
  ASSERT_TRUE(rig.RunToState(RunState::TextContinueWaiting));
  // Released, then pressed again in the wait and held: the text goes on at the normal speed.
  rig.Release(1);
  rig.Press(1);
  const uint32_t resumed = rig.Now();
  EXPECT_EQ(VisibleTimes(rig, 3, 5000, 7),
            (std::vector<uint32_t>{resumed, resumed + 100, resumed + 200}));
  // A fresh press during the text speeds it up again.
  rig.Release(1);
  rig.Press(1);
  std::vector<uint32_t> fast = VisibleTimes(rig, 5, 5000, 10);
  EXPECT_EQ(fast[4] - fast[3], 20u);
  EXPECT_EQ(fast[3] - fast[2], 20u);
}

TEST(TextDisplay, FastModeTwoSpeedsUpEvenAPressHeldFromAWait) {
  TextRig rig;
  rig.Scenario("start.txt", ".tsp 100 30\n.tct 2 0\n.tsw\nA\\cBCD\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.RunToState(RunState::TextContinueWaiting));
  rig.Press(1);  // ends the wait and stays held
  const uint32_t resumed = rig.Now();
  EXPECT_EQ(VisibleTimes(rig, 3, 5000, 1),
            (std::vector<uint32_t>{resumed, resumed + 30, resumed + 60}));
}

TEST(TextDisplay, AClickDuringTextLaysTheRestOutAtOnceAndShowsItWhenTheWaitBegins) {
  TextRig rig;
  rig.Scenario("start.txt", ".tsw\nABCDEFGH\\cX\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  rig.At(150, [&] {
    rig.Press(1);
    rig.Release(1);
  });
  rig.RunUntil(250);
  EXPECT_TRUE(rig.Shows(Cell(2)));  // drawn before the click
  EXPECT_FALSE(rig.Shows(Cell(3)));
  ASSERT_TRUE(rig.RunToState(RunState::TextContinueWaiting));
  // The rest took no time; the wait begins when C's 100 ms are over and shows it all.
  EXPECT_EQ(rig.Now(), 300u);
  for (int32_t i = 0; i < 8; ++i) EXPECT_TRUE(rig.Shows(Cell(i))) << i;
  EXPECT_FALSE(rig.Shows(Cell(8)));
  EXPECT_FALSE(rig.engine->text.instantText);
  // After the wait the text is paced and presented again.
  rig.Press(1);
  rig.Release(1);
  const uint32_t resumed = rig.Now();
  EXPECT_EQ(VisibleTimes(rig, 1, 5000, 8), std::vector<uint32_t>{resumed});
}

TEST(TextDisplay, ZeroDelaysLayTextOutUntilTheNextWaitShowsIt) {
  TextRig rig;
  rig.Scenario("start.txt", ".tsp 0 0\n.tsw\nABC\nDEF\n.clk 0 0\n.end\n");
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.RunToState(RunState::ContinueWaiting));
  EXPECT_EQ(rig.Now(), 0u);
  EXPECT_TRUE(rig.Shows(Cell(2)));
  EXPECT_TRUE(rig.Shows(Cell(2, 1)));
}

TEST(TextDisplay, Escapes) {
  struct Case {
    const char* lines;
    const char* curText;
  };
  const Case cases[] = {
      {"AB\\c\nCD\n", "AB\\NCD\\N"},             // \c waits, the line feed still breaks
      {"AB\\C\nCD\n", "ABCD\\N"},                // \C takes the line feed along
      {"AB\\t\nCD\n", "\\NCD\\N"},               // cleared; the line feed makes CD the second line
      {"AB\\T\nCD\n", "CD\\N"},                  // cleared; CD on the first line
      {"A\\dB\nC\n", "AC\\N"},                   // the rest of the line and its feed are dropped
      {"A\\\\B\n", "A\\\\B\\N"},                 // two backslashes show one
      {"A\\あB\n", "AあB\\N"},                   // a backslash before a double-byte character
      {"A\\nB\\N\nC\\\nD", "A\\NB\\NC\\ND\\N"},  // line breaks; \N takes its feed
  };
  for (const Case& c : cases) {
    TextRig rig;
    rig.Scenario("start.txt", std::string(".tsw\n") + c.lines + "\n.end\n");
    ASSERT_TRUE(rig.Start());
    ClickThroughWaits(rig);
    EXPECT_TRUE(rig.Ended());
    EXPECT_EQ(rig.CurText(), c.curText) << c.lines;
    EXPECT_TRUE(rig.Reports().empty()) << c.lines;
  }
}

TEST(TextDisplay, PageWaitClearsTheWindowAndItsPixels) {
  TextRig rig;
  rig.Scenario("config.txt", ".bgc #204060\n");
  rig.Scenario("start.txt", ".tsw\nAB\\t\nC\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  ASSERT_TRUE(rig.RunToState(RunState::TextPageWaiting));
  EXPECT_TRUE(rig.Shows(Cell(1)));
  rig.Press(1);
  rig.Release(1);
  rig.RunUntil(rig.Now() + 300);
  EXPECT_FALSE(rig.Shows(Cell(0)));
  EXPECT_FALSE(rig.Shows(Cell(1)));
  EXPECT_TRUE(rig.Shows(Cell(0, 1)));
  EXPECT_EQ(rig.engine->CurTextLine(), 3);
}

TEST(TextDisplay, HookCallsResumeTheLineAfterSubExit) {
  TextRig rig;
  rig.Scenario("config.txt", ".int n\n");
  rig.Scenario("start.txt",
               ".def \\1 :hook\n.tsw\nA\\1B\\1\nC\n.end\n:hook\n.let n = n + 1\n.sub exit\n");
  ASSERT_TRUE(rig.Start());
  rig.RunUntil(5000);
  EXPECT_TRUE(rig.Ended());
  EXPECT_EQ(rig.Int("n"), 2);
  // The second hook took the line feed along, so C goes on on the same line.
  EXPECT_EQ(rig.CurText(), "ABC\\N");
  EXPECT_TRUE(rig.Reports().empty());
}

TEST(TextDisplay, AHookThatCannotJumpEndsTheProgram) {
  TextRig rig;
  rig.Scenario("start.txt", ".def \\2 :nowhere\n.tsw\nA\\2B\n.wat 100\n");
  ASSERT_TRUE(rig.Start());
  rig.RunUntil(5000);
  EXPECT_TRUE(rig.Ended());
  EXPECT_EQ(rig.Reports(),
            std::vector<std::string>{"script error: FILE start LINE 3: 「.sub」に失敗しました"});
}

TEST(TextDisplay, ClickWaitModes) {
  struct Case {
    const char* modes;
    bool holdLeft;  // held down before the wait begins
    bool waits;
    bool leftEnds;
  };
  const Case cases[] = {
      {"0 0", false, true, true},  {"3 0", false, false, false}, {"0 3", false, false, false},
      {"1 0", true, false, false}, {"1 0", false, true, true},   {"2 2", false, true, false},
      {"2 0", false, true, false},
  };
  for (const Case& c : cases) {
    TextRig rig;
    rig.Scenario("config.txt", ".int x\n");
    rig.Scenario("start.txt", std::string(".clk ") + c.modes + "\n.let x = 1\n.wat 5000\n");
    ASSERT_TRUE(rig.Start());
    if (c.holdLeft) rig.Press(1);
    rig.RunUntil(50);
    EXPECT_EQ(rig.engine->interp.runState == RunState::ContinueWaiting, c.waits) << c.modes;
    if (!c.waits) continue;
    rig.Release(1);
    rig.Press(1, 30, 40);
    rig.Release(1);
    rig.RunUntil(100);
    EXPECT_EQ(rig.Int("x") == 1, c.leftEnds) << c.modes;
    if (c.leftEnds) {
      EXPECT_EQ(rig.engine->input.clickX, 30);
      EXPECT_EQ(rig.engine->input.clickY, 40);
      EXPECT_EQ(rig.engine->input.clickBtn, 1);
    }
  }
}

TEST(TextDisplay, SkippedPageWaitStillClearsTheWindow) {
  TextRig rig;
  rig.Scenario("start.txt", ".tsw\nAB\n.tcl 3 0\nC\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  rig.RunUntil(1000);
  EXPECT_FALSE(rig.Shows(Cell(1)));
  EXPECT_TRUE(rig.Shows(Cell(0)));  // C, on the first line of the emptied window
  EXPECT_EQ(rig.CurText(), "C\\N");
}

TEST(TextDisplay, HideAndShowTheWindow) {
  TextRig rig;
  rig.Scenario("config.txt", ".bgc #102030\n");
  rig.Scenario("start.txt", ".tsw\nAB\n.thd\n.wat 400\nCD\n.wat 400\n.tsw\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  rig.RunUntil(250);
  EXPECT_FALSE(rig.Shows(Cell(0)));  // hidden at 200
  EXPECT_FALSE(rig.Shows(Cell(0, 1)));
  rig.RunUntil(1500);
  EXPECT_TRUE(rig.Shows(Cell(0)));  // the same text back, with what came while hidden
  EXPECT_TRUE(rig.Shows(Cell(1, 1)));
}

TEST(TextDisplay, SystemVariablesOfTheMessageWindow) {
  TextRig rig;
  rig.Scenario("config.txt", ".int cx cy lx ly line\n");
  rig.Scenario("start.txt",
               ".txt space pos 20 300\n.txt font spacing 2\nAB\\d\n"
               ".let cx = CurTextX\n.let cy = CurTextY\n.let lx = LastTextX\n"
               ".let ly = LastTextY\n.let line = CurTextLine\n.end\n");
  ASSERT_TRUE(rig.Start());
  rig.RunUntil(5000);
  EXPECT_EQ(rig.Int("cx"), 20 + 36);
  EXPECT_EQ(rig.Int("cy"), 300);
  EXPECT_EQ(rig.Int("lx"), 20 + 36);
  EXPECT_EQ(rig.Int("ly"), 300);
  EXPECT_EQ(rig.Int("line"), 1);
}

TEST(TextDisplay, CurTextEscapesBackslashesAndJoinsLines) {
  TextRig rig;
  rig.Scenario("start.txt", "a\\\\b\nc");  // the last line has no line feed
  ASSERT_TRUE(rig.Start());
  rig.RunUntil(5000);
  EXPECT_EQ(rig.CurText(), "a\\\\b\\Nc");
  // A trail byte equal to a backslash is not doubled.
  TextRig other;
  other.Scenario("start.txt", "ソ表");
  ASSERT_TRUE(other.Start());
  other.RunUntil(5000);
  EXPECT_EQ(other.CurText(), "ソ表");
}

TEST(TextDisplay, ThroughTheMainLoopAndScriptedInput) {
  // The whole path with the IPA fonts: the main loop, the headless event pump and the window
  // procedure's handlers.
  testing::GameHarness game;
  game.Scenario("config.txt", ".int x y b done\n");
  game.Scenario("start.txt",
                ".tsw\n.mst none none 0 0 0 0\n本日は\\c晴天なり。\\t\n.let x = ClickX\n"
                ".let y = ClickY\n.let b = ClickBtn\n.let done = 1\n.wat 100000\n");
  std::string error;
  ASSERT_TRUE(
      game.Headless().ParseInputScript("1000 click left 12 34\n2000 click right 56 78\n", error))
      << error;
  EXPECT_EQ(game.Run(3000), 0);
  EXPECT_EQ(game.Int("done"), 1);
  EXPECT_EQ(game.Int("x"), 56);
  EXPECT_EQ(game.Int("y"), 78);
  EXPECT_EQ(game.Int("b"), 2);
  EXPECT_EQ(game.String("CurText"), "\\N");  // the page wait emptied the window
  EXPECT_TRUE(game.Reports().empty());
}

}  // namespace
}  // namespace tsumugi
