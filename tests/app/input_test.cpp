// The window procedure's input paths on the headless backend: buttons and their flags, the keys
// that stand in for them, click labels, the shell's own keys and the display modes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/input_handlers.h"
#include "app/main_loop.h"
#include "commands/interpreter.h"
#include "commands/run_state.h"
#include "support/game_harness.h"

namespace tsumugi {
namespace {

using testing::GameHarness;

// A game played to its end, whose engine then stands between two ticks with a live window,
// so that each test can put the interpreter in the state it needs.
class InputTest : public ::testing::Test {
 protected:
  void Start(const std::string& start = ".end\n:hit\n.let hit = hit + 1\n.end\n") {
    game.Scenario("config.txt", ".int hit\n");
    game.Scenario("start.txt", start);
    ASSERT_EQ(game.Run(), 0);
    e = game.engine.get();
    Message leftOver;
    while (e->queue.Take(leftOver)) {
    }
    e->app.windowAlive = true;
    e->app.frame.dirtyRect = {};
  }
  // Posts one message and lets the window procedure take it and whatever it posts in turn.
  bool Send(MessageId id, int32_t a = 0, int32_t b = 0) {
    e->queue.Post(id, a, b);
    return DispatchMessages(*e);
  }
  void Click(MessageId down, int32_t x, int32_t y) {
    Send(down, x, y);
    Send(down == MessageId::LButtonDown ? MessageId::LButtonUp : MessageId::RButtonUp, x, y);
  }
  void InState(RunState state) { e->interp.runState = state; }

  GameHarness game;
  Engine* e = nullptr;
};

TEST_F(InputTest, ClickValuesChangeOnlyOnAcceptedClicks) {
  struct Case {
    RunState state;
    bool enabled;
    bool left;
    bool accepted;
    RunState after;
  };
  const Case cases[] = {
      {RunState::Dispatch, true, true, false, RunState::Dispatch},
      {RunState::TransitionRunning, true, true, false, RunState::TransitionRunning},
      {RunState::ContinueWaiting, false, true, false, RunState::ContinueWaiting},
      {RunState::ContinueWaiting, true, true, true, RunState::Dispatch},
      {RunState::TextContinueWaiting, true, false, true, RunState::ShowText},
      {RunState::TextPageWaiting, true, true, true, RunState::ShowText},
      {RunState::PageWaiting, true, false, true, RunState::Dispatch},
      {RunState::PageWaiting, false, false, false, RunState::PageWaiting},
      {RunState::MoviePlaying, true, true, true, RunState::Dispatch},
      {RunState::MoviePlaying, false, true, false, RunState::MoviePlaying},
      // No choice is hovered, and the right button has no part in choices.
      {RunState::ChoiceWaiting, true, true, false, RunState::ChoiceWaiting},
      {RunState::ChoiceWaiting, true, false, false, RunState::ChoiceWaiting},
      {RunState::Ended, true, true, false, RunState::Ended},
  };
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message()
                 << "state " << static_cast<int32_t>(c.state) << (c.left ? " left" : " right"));
    e->input.clickX = e->input.clickY = e->input.clickBtn = 0;
    e->input.leftClickEnabled = e->input.rightClickEnabled = c.enabled;
    InState(c.state);
    Click(c.left ? MessageId::LButtonDown : MessageId::RButtonDown, 123, 45);
    EXPECT_EQ(e->interp.runState, c.after);
    EXPECT_EQ(e->input.clickX, c.accepted ? 123 : 0);
    EXPECT_EQ(e->input.clickY, c.accepted ? 45 : 0);
    EXPECT_EQ(e->input.clickBtn, c.accepted ? (c.left ? 1 : 2) : 0);
  }
}

TEST_F(InputTest, ClickEndingAMovieRepaintsTheScreen) {
  Start();
  InState(RunState::MoviePlaying);
  e->input.leftClickEnabled = true;
  Click(MessageId::LButtonDown, 1, 1);
  EXPECT_EQ(e->app.frame.dirtyRect, (Rect{0, 0, 640, 480}));
}

TEST_F(InputTest, HeldFlagsAndCapture) {
  Start();
  HeadlessPlatform& h = game.Headless();
  InState(RunState::ContinueWaiting);  // both buttons disabled: the wait goes on
  Send(MessageId::LButtonDown, 5, 5);
  EXPECT_TRUE(e->input.leftButtonDown);
  EXPECT_TRUE(e->input.leftHeldInWait);
  EXPECT_TRUE(h.Captured());
  Send(MessageId::RButtonDown, 5, 5);
  EXPECT_TRUE(e->input.rightHeldInWait);
  Send(MessageId::LButtonUp, 5, 5);
  EXPECT_FALSE(e->input.leftButtonDown);
  EXPECT_FALSE(e->input.leftHeldInWait);
  EXPECT_TRUE(h.Captured()) << "the right button is still held";
  Send(MessageId::RButtonUp, 5, 5);
  EXPECT_FALSE(e->input.rightHeldInWait);
  EXPECT_FALSE(h.Captured());

  // A choice holds the left button only; outside waits nothing is held, though it captures.
  InState(RunState::ChoiceWaiting);
  Send(MessageId::LButtonDown, 5, 5);
  Send(MessageId::RButtonDown, 5, 5);
  EXPECT_TRUE(e->input.leftHeldInWait);
  EXPECT_FALSE(e->input.rightHeldInWait);
  Send(MessageId::LButtonUp, 5, 5);
  Send(MessageId::RButtonUp, 5, 5);
  InState(RunState::Dispatch);
  Send(MessageId::LButtonDown, 5, 5);
  EXPECT_FALSE(e->input.leftHeldInWait);
  EXPECT_TRUE(h.Captured());
}

TEST_F(InputTest, FastTextOnAPressWhileTextIsWritten) {
  struct Case {
    int32_t fastMode;
    int32_t fastSpeed;
    bool instant;
  };
  const Case cases[] = {{1, 0, true}, {2, 0, true}, {0, 0, false}, {3, 0, false}, {1, 30, false}};
  Start();
  for (const Case& c : cases) {
    e->text.instantText = false;
    e->text.fastTextModeRight = c.fastMode;
    e->text.textSpeedFast = c.fastSpeed;
    InState(RunState::ShowText);
    Click(MessageId::RButtonDown, 7, 8);
    EXPECT_EQ(e->text.instantText, c.instant) << c.fastMode << " " << c.fastSpeed;
    EXPECT_EQ(e->input.clickBtn, 0);
    EXPECT_EQ(e->interp.runState, RunState::ShowText);
  }
}

TEST_F(InputTest, EnterGivesOneClickPerPressHoweverLongItIsHeld) {
  // Through the headless backend: a second keydown before the keyup is an automatic repeat.
  Start();
  HeadlessPlatform& h = game.Headless();
  std::string error;
  const uint32_t t = h.Now();
  const std::string script = std::to_string(t + 10) + " move 40 50\n" + std::to_string(t + 20) +
                             " keydown Return\n" + std::to_string(t + 30) + " keydown Return\n" +
                             std::to_string(t + 40) + " keydown Return\n" + std::to_string(t + 50) +
                             " keyup Return\n";
  ASSERT_TRUE(h.ParseInputScript(script, error)) << error;
  e->input.leftClickEnabled = true;
  int clicks = 0;
  auto dispatch = [this, &clicks] {
    bool goOn = DispatchMessages(*e);
    if (e->interp.runState == RunState::Dispatch) {
      ++clicks;
      InState(RunState::ContinueWaiting);
    }
    return goOn;
  };
  InState(RunState::ContinueWaiting);
  ASSERT_TRUE(h.PumpUntil(t + 45, e->queue, dispatch));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(e->input.leftButtonDown);
  EXPECT_TRUE(h.Captured());
  EXPECT_EQ(e->input.clickX, 40);
  EXPECT_EQ(e->input.clickY, 50);
  EXPECT_EQ(e->input.clickBtn, 1);
  ASSERT_TRUE(h.PumpUntil(t + 60, e->queue, dispatch));
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(e->input.leftButtonDown);
  EXPECT_FALSE(h.Captured());
}

TEST_F(InputTest, SpaceIsTheRightButtonAndArrowsMoveThePointer) {
  Start();
  HeadlessPlatform& h = game.Headless();
  h.SetPosition(100, 100);
  e->input.rightClickEnabled = true;
  InState(RunState::PageWaiting);
  Send(MessageId::KeyDown, vk::kSpace, 0);
  EXPECT_TRUE(e->input.rightButtonDown);
  EXPECT_EQ(e->interp.runState, RunState::Dispatch);
  EXPECT_EQ(e->input.clickBtn, 2);
  Send(MessageId::KeyUp, vk::kSpace);
  EXPECT_FALSE(e->input.rightButtonDown);

  // Arrows keep moving while the key repeats.
  Send(MessageId::KeyDown, vk::kLeft, 0);
  Send(MessageId::KeyDown, vk::kLeft, 1);
  Send(MessageId::KeyDown, vk::kUp, 0);
  Send(MessageId::KeyDown, vk::kDown, 1);
  Send(MessageId::KeyDown, vk::kRight, 0);
  int32_t x = 0, y = 0;
  h.GetPosition(x, y);
  EXPECT_EQ(x, 100 - 32 + 16);
  EXPECT_EQ(y, 100);
  // Positions left of the window reach the handlers as the unsigned words of the message.
  h.SetPosition(-3, 10);
  InState(RunState::ContinueWaiting);
  e->input.leftClickEnabled = true;
  Send(MessageId::KeyDown, vk::kReturn, 0);
  EXPECT_EQ(e->input.clickX, 65533);
}

TEST_F(InputTest, ClickLabels) {
  Start();
  auto fired = [this] {
    // The jump put the program at the label; one tick runs the line after it.
    int32_t before = game.Int("hit").value_or(-1);
    InterpreterTick(*e);
    return game.Int("hit").value_or(-1) == before + 1;
  };

  // Mode 0: not while text is written, but in a wait even with that button disabled.
  e->input.leftClickLabel = {ByteString(":hit"), 0};
  InState(RunState::ShowText);
  Click(MessageId::LButtonDown, 1, 2);
  EXPECT_EQ(e->interp.runState, RunState::ShowText);
  EXPECT_EQ(e->input.leftClickLabel.label, ":hit");
  InState(RunState::TextPageWaiting);
  e->input.leftClickEnabled = false;
  e->interp.subroutines.Push({ByteString("start"), 1, 0, ByteString()});
  Click(MessageId::LButtonDown, 3, 4);
  EXPECT_EQ(e->interp.runState, RunState::Dispatch);
  EXPECT_TRUE(e->interp.subroutines.Empty()) << "the jump leaves every subroutine";
  EXPECT_TRUE(e->input.leftClickLabel.label.empty()) << "a label fires once";
  EXPECT_EQ(e->input.clickX, 3);
  EXPECT_EQ(e->input.clickBtn, 1);
  EXPECT_TRUE(fired());

  // Fired once: the next click in a wait is an ordinary one.
  InState(RunState::TextPageWaiting);
  Click(MessageId::LButtonDown, 3, 4);
  EXPECT_EQ(e->interp.runState, RunState::TextPageWaiting);

  // Mode 1 fires between commands too; the right label fires in a choice.
  e->input.leftClickLabel = {ByteString(":hit"), 1};
  InState(RunState::Dispatch);
  Click(MessageId::LButtonDown, 5, 6);
  EXPECT_TRUE(fired());
  e->input.rightClickLabel = {ByteString(":hit"), 0};
  InState(RunState::ChoiceWaiting);
  Click(MessageId::RButtonDown, 7, 8);
  EXPECT_EQ(e->input.clickBtn, 2);
  EXPECT_TRUE(fired());

  // A label whose jump fails ends the script.
  e->input.leftClickLabel = {ByteString(":nowhere"), 1};
  Click(MessageId::LButtonDown, 0, 0);
  EXPECT_EQ(e->interp.runState, RunState::Ended);
}

TEST_F(InputTest, EscapeAndF12CloseFromAnyRunState) {
  Start();
  for (int32_t key : {vk::kEscape, vk::kF12}) {
    for (int32_t n = 0; n <= static_cast<int32_t>(RunState::Ended); ++n) {
      e->app.windowAlive = true;
      InState(static_cast<RunState>(n));
      EXPECT_FALSE(Send(MessageId::KeyDown, key, 0)) << "state " << n;
      EXPECT_FALSE(e->app.windowAlive);
    }
  }
}

TEST_F(InputTest, F4AndAltEnterToggleTheDisplayModeFromAnyRunState) {
  Start();
  HeadlessPlatform& h = game.Headless();
  for (int32_t n = 0; n <= static_cast<int32_t>(RunState::Ended); ++n) {
    const RunState state = static_cast<RunState>(n);
    InState(state);
    Send(MessageId::KeyDown, vk::kF4, 0);
    EXPECT_EQ(e->app.displayMode, 0) << "state " << n;
    EXPECT_TRUE(h.FullScreen());
    Send(MessageId::SysKeyDown, vk::kReturn, 0);
    EXPECT_EQ(e->app.displayMode, 1) << "state " << n;
    EXPECT_FALSE(h.FullScreen());
    EXPECT_EQ(e->interp.runState, state);
  }
  // Return without Alt is a click, not a switch; Alt with another key is nothing.
  Send(MessageId::KeyDown, vk::kReturn, 0);
  Send(MessageId::SysKeyDown, vk::kF4, 0);
  EXPECT_EQ(e->app.displayMode, 1);
}

TEST_F(InputTest, LosingTheFocusInFullScreenGoesBackToAWindow) {
  Start();
  Send(MessageId::Activate, 0);
  EXPECT_EQ(e->app.displayMode, 1);
  Send(MessageId::KeyDown, vk::kF4, 0);
  ASSERT_EQ(e->app.displayMode, 0);
  Send(MessageId::Activate, 0);
  EXPECT_EQ(e->app.displayMode, 1);
  Send(MessageId::Activate, 1);
  EXPECT_EQ(e->app.displayMode, 1) << "regaining the focus stays windowed";
}

TEST(InputScript, RecordedSessionReplaysToTheSameVariables) {
  // The pointer positions, clicks and keys of a session written back as a script: played
  // again, it gives the same results, the random numbers included.
  const char* start =
      ".wat 100\n.now t _ systemtime\n.let a = CursorX\n.wat 100\n.now t _ systemtime\n"
      ".let b = CursorY\n.rnd r = 1 ~ 100000\n.wat 100\n.now t _ systemtime\n"
      ".let c = CursorX\n.end\n";
  std::vector<std::string> results;
  std::string recorded;
  for (int run = 0; run < 2; ++run) {
    GameHarness game;
    game.Scenario("config.txt", ".int a b c r t\n");
    game.Scenario("start.txt", start);
    std::string error;
    const std::string script =
        run == 0 ? "0 seed 4242\n50 move 10 20\n50 move 11 21\n150 click left 30 40\n"
                   "160 keydown Left\n170 keydown Left\n180 keyup Left\n250 key Alt+Return\n"
                 : recorded;
    ASSERT_TRUE(game.Headless().ParseInputScript(script, error)) << error;
    std::string written;
    game.Headless().RecordTo([&written](const std::string& line) { written += line; });
    game.Services().recorder = &game.Headless();
    game.Run();
    game.Headless().Finish();
    results.push_back(std::to_string(*game.Int("a")) + " " + std::to_string(*game.Int("b")) + " " +
                      std::to_string(*game.Int("c")) + " " + std::to_string(*game.Int("r")));
    if (run == 0) {
      recorded = written;
      EXPECT_NE(written.find("0 seed 4242\n"), std::string::npos);
      EXPECT_EQ(written.find("50 move 10 20"), std::string::npos) << "one move per millisecond";
      EXPECT_NE(written.find("50 move 11 21\n"), std::string::npos);
      EXPECT_NE(written.find("150 down left 30 40\n151 up left 30 40\n"), std::string::npos);
      EXPECT_NE(written.find("250 keydown Alt+Return\n251 keyup Alt+Return\n"), std::string::npos);
    } else {
      EXPECT_EQ(written, recorded);
    }
  }
  EXPECT_EQ(results[0].substr(0, 9), "11 40 -2 ");
  EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace tsumugi
