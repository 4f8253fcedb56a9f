// The wait mark: its blink rhythm on the virtual clock, placement, removal and .mst.
#include "gfx/wait_mark.h"

#include <gtest/gtest.h>

#include <string>

#include "commands/wait_mark_commands.h"
#include "text_rig.h"

namespace tsumugi {
namespace {

using testing::TextRig;

constexpr ColourRef kMarkColour = 0x00FFFF;
constexpr ColourRef kBackground = 0x804020;

bool SameColour(ColourRef a, ColourRef b) { return ToRgb555(a) == ToRgb555(b); }

// A 4 x 4 mark whose top-left pixel is its transparent colour.
void MakeMark(Surface& s) {
  s.Create(4, 4);
  s.Fill(0, 0, 4, 4, kMarkColour);
  s.Fill(0, 0, 1, 1, 0xFF00FF);
}

class WaitMarkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.Scenario("config.txt", ".bgc #204080\n");
    rig.Scenario("start.txt", ".end\n");
    ASSERT_TRUE(rig.Start());
    WaitMark& mark = rig.engine->gfx.waitMark;
    mark.enabled = true;
    MakeMark(*mark.continueMark);
    MakeMark(*mark.pageMark);
    mark.offsetX = 100;
    mark.offsetY = 50;
  }
  Engine& e() { return *rig.engine; }
  WaitMark& Mark() { return rig.engine->gfx.waitMark; }
  bool Drawn() { return e().gfx.display.GetPixel(101, 51) == kMarkColour; }
  // Moves the clock to `time` and runs one tick's worth of the blink.
  void AnimateAt(uint32_t time) {
    rig.Headless().Sleep(time - rig.Now());
    AnimateWaitMark(e(), WaitMarkKind::Continue);
  }

  TextRig rig;
};

TEST_F(WaitMarkTest, BlinkKeepsItsRhythmWhenLessThanAnIntervalLate) {
  Mark().interval = 500;
  PlaceWaitMark(e(), WaitMarkKind::Continue);
  EXPECT_EQ(Mark().lastToggle, 0u);
  AnimateAt(500);
  EXPECT_FALSE(Drawn());
  AnimateAt(501);  // the first tick more than 500 ms after the wait began
  EXPECT_TRUE(Drawn());
  EXPECT_TRUE(Mark().shown);
  EXPECT_EQ(Mark().lastToggle, 500u);
  EXPECT_TRUE(SameColour(e().gfx.display.GetPixel(100, 50), kBackground));  // the key pixel
  EXPECT_EQ(e().app.frame.dirtyRect, (Rect{100, 50, 104, 54}));

  AnimateAt(1200);  // 700 ms after the last toggle
  EXPECT_FALSE(Drawn());
  EXPECT_EQ(Mark().lastToggle, 1000u);
  AnimateAt(1500);
  EXPECT_FALSE(Drawn());
  AnimateAt(1501);  // 300 ms later
  EXPECT_TRUE(Drawn());
  EXPECT_EQ(Mark().lastToggle, 1500u);
}

TEST_F(WaitMarkTest, ATickMoreThanTwoIntervalsLateRestartsTheRhythm) {
  Mark().interval = 500;
  PlaceWaitMark(e(), WaitMarkKind::Continue);
  AnimateAt(1000);  // exactly one interval late: still the rhythm
  EXPECT_EQ(Mark().lastToggle, 500u);
  EXPECT_TRUE(Drawn());
  AnimateAt(2101);  // 1101 late
  EXPECT_EQ(Mark().lastToggle, 2101u);
  EXPECT_FALSE(Drawn());
  AnimateAt(2601);
  EXPECT_FALSE(Drawn());
  AnimateAt(2602);
  EXPECT_TRUE(Drawn());
}

TEST_F(WaitMarkTest, IntervalZeroDrawsOnceAndStaysUntilRemoved) {
  Mark().interval = 0;
  PlaceWaitMark(e(), WaitMarkKind::Page);
  AnimateWaitMark(e(), WaitMarkKind::Page);
  EXPECT_TRUE(Drawn());
  e().app.frame.dirtyRect = {};
  AnimateAt(10000);
  EXPECT_TRUE(Drawn());
  EXPECT_EQ(e().app.frame.dirtyRect, Rect{});  // nothing redrawn
  RemoveWaitMark(e(), WaitMarkKind::Page);
  EXPECT_FALSE(Drawn());
  EXPECT_TRUE(SameColour(e().gfx.display.GetPixel(101, 51), kBackground));
  EXPECT_FALSE(Mark().shown);
  e().app.frame.dirtyRect = {};
  RemoveWaitMark(e(), WaitMarkKind::Page);  // not shown: nothing
  EXPECT_EQ(e().app.frame.dirtyRect, Rect{});
}

TEST_F(WaitMarkTest, PlacementModes) {
  MessageWindow& w = e().text.window;
  w.SetWindowPosition(20, 300);
  w.DrawText("AB", false);  // box glyphs, 16 wide each
  w.MoveTo(40, 10);
  struct Case {
    int32_t mode, x, y;
  };
  Mark().offsetX = 4;
  Mark().offsetY = 0;
  for (const Case c :
       {Case{1, 20 + 40 + 4, 310}, Case{2, 20 + 32 + 4, 300}, Case{0, 4, 0}, Case{7, 4, 0}}) {
    Mark().mode = c.mode;
    PlaceWaitMark(e(), WaitMarkKind::Continue);
    EXPECT_EQ(Mark().x, c.x) << c.mode;
    EXPECT_EQ(Mark().y, c.y) << c.mode;
  }
}

TEST(WaitMarkCommand, MstSetsUpAndDeletes) {
  TextRig rig;
  rig.Scenario("start.txt", ".mst none nothing 2 -3 7 250\n.end\n");
  ASSERT_TRUE(rig.Start());
  rig.RunUntil(1000);
  const WaitMark& mark = rig.engine->gfx.waitMark;
  EXPECT_TRUE(WaitMarkSetUp(*rig.engine));
  EXPECT_EQ(mark.mode, 2);
  EXPECT_EQ(mark.offsetX, -3);
  EXPECT_EQ(mark.offsetY, 7);
  EXPECT_EQ(mark.interval, 250);
  EXPECT_TRUE(rig.Reports().empty());  // pictures that do not load are not reported

  TextRig deleted;
  deleted.Scenario("config.txt", ".int x\n");
  deleted.Scenario("start.txt", ".mst a b 1 1 1 1\n.mst delete [x\n.end\n");
  ASSERT_TRUE(deleted.Start());
  deleted.RunUntil(1000);
  EXPECT_FALSE(WaitMarkSetUp(*deleted.engine));
  EXPECT_EQ(deleted.engine->gfx.waitMark.interval, 1);  // settings stay for the next .mst
  EXPECT_TRUE(deleted.Reports().empty());
}

TEST(WaitMarkCommand, TheMarkBlinksDuringAWaitAfterTheText) {
  TextRig rig;
  rig.Scenario("start.txt", ".tsw\n.mst none none 2 2 0 300\nAB\\cC\n.wat 5000\n");
  ASSERT_TRUE(rig.Start());
  WaitMark& mark = rig.engine->gfx.waitMark;
  MakeMark(*mark.continueMark);  // the file names load nothing; these stay
  ASSERT_TRUE(rig.RunToState(RunState::TextContinueWaiting));
  const uint32_t began = rig.Now();
  EXPECT_EQ(mark.x, 34);  // just after B, plus 2
  const Rect at{35, 1, 38, 4};
  rig.RunUntil(began + 290);
  EXPECT_FALSE(rig.Shows(at));
  rig.RunUntil(began + 310);
  EXPECT_TRUE(rig.Shows(at));
  rig.RunUntil(began + 610);
  EXPECT_FALSE(rig.Shows(at));
  rig.RunUntil(began + 910);
  EXPECT_TRUE(rig.Shows(at));
  rig.Press(1);
  rig.Release(1);
  EXPECT_FALSE(mark.shown);
  rig.Pass();
  // C is drawn where the mark was, over the restored background.
  EXPECT_EQ(rig.ShownPixel(35, 1), ToRgb555(0xFFFFFF));
}

}  // namespace
}  // namespace tsumugi
