// The main loop on the virtual clock: holds, input during a hold, closing and --until, and the
// idle ticks of a click wait that a pump waking for input sleeps through.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "gfx/picture_fixtures.h"
#include "gfx/surface.h"
#include "platform/message_queue.h"
#include "support/game_harness.h"

namespace tsumugi {
namespace {

using testing::GameHarness;

TEST(MainLoop, CloseDuringAHoldEndsWithoutAnotherTick) {
  GameHarness game;
  game.Scenario("config.txt", ".int x t\n");
  game.Scenario("start.txt", ".wat 5000\n.now t _ systemtime\n.let x = 1\n");
  std::string error;
  ASSERT_TRUE(game.Headless().ParseInputScript("100 close\n", error)) << error;
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(game.Int("t"), 0);  // the deferred .now never ran
  EXPECT_EQ(game.Int("x"), 0);
  EXPECT_EQ(game.Headless().Now(), 100u);
}

TEST(MainLoop, EscapeAndF12CloseFromAWait) {
  for (const char* key : {"Escape", "F12"}) {
    GameHarness game;
    game.Scenario("start.txt", ".clk 0 0\n.wat 100000\n");
    std::string error;
    ASSERT_TRUE(game.Headless().ParseInputScript(std::string("30 key ") + key + "\n", error));
    EXPECT_EQ(game.Run(), 0);
    EXPECT_LT(game.Headless().Now(), 100u) << key;
  }
}

TEST(MainLoop, NoTickRunsAfterUntil) {
  GameHarness game;
  game.Scenario("config.txt", ".int a b\n");
  game.Scenario("start.txt", ".wat 1000\n.now a _ systemtime\n.wat 1000\n.now b _ systemtime\n");
  EXPECT_EQ(game.Run(1500), 0);
  EXPECT_EQ(game.Int("a"), 1000);
  EXPECT_EQ(game.Int("b"), 0);
}

TEST(MainLoop, StepWaitCountsTimeAlreadySpent) {
  // The first .now ends a step at 1000; the next step starts there, so .wat 300 then ends at
  // 1300 however many immediate lines run in between.
  GameHarness game;
  game.Scenario("config.txt", ".int a b c\n");
  game.Scenario("start.txt",
                ".wat 1000\n.now a _ systemtime\n.wat 300\n.let c = 1\n.let c = 2\n"
                ".now b _ systemtime\n.wat -50\n.now c _ systemtime\n");
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(game.Int("a"), 1000);
  EXPECT_EQ(game.Int("b"), 1300);
  EXPECT_EQ(game.Int("c"), 1300);  // a negative total holds nothing
}

TEST(MainLoop, AStepThatNeverEndsStillLetsTimeAndInputGoOn) {
  // Every million ticks without a step end the clock moves by 1 ms, always at the same line:
  // the Escape at 2 ms ends the game, after the same count in every run.
  int32_t counts[2] = {};
  for (int32_t& count : counts) {
    GameHarness game;
    game.Scenario("config.txt", ".int n\n");
    game.Scenario("start.txt", ":l\n.let n = n + 1\n.wat 10\n.jmp :l\n");
    std::string error;
    ASSERT_TRUE(game.Headless().ParseInputScript("2 key Escape\n", error)) << error;
    EXPECT_EQ(game.Run(), 0);
    EXPECT_EQ(game.Headless().Now(), 2u);
    count = game.Int("n").value_or(0);
  }
  EXPECT_GT(counts[0], 600000);
  EXPECT_EQ(counts[0], counts[1]);
}

// A host that cannot block: every other pass hands control back before doing the wait.
class YieldingPump : public EventPump {
 public:
  explicit YieldingPump(EventPump& inner) : inner_(inner) {}
  bool PumpUntil(uint32_t deadline, MessageQueue& queue,
                 const std::function<bool()>& dispatch) override {
    return inner_.PumpUntil(deadline, queue, dispatch);
  }
  Result Pump(uint32_t deadline, MessageQueue& queue,
              const std::function<bool()>& dispatch) override {
    if ((++passes_ & 1) != 0) return Result::Pending;
    return inner_.Pump(deadline, queue, dispatch);
  }
  int passes() const { return passes_; }

 private:
  EventPump& inner_;
  int passes_ = 0;
};

TEST(MainLoop, TurnsHandedBackToTheHostKeepTheirTimes) {
  GameHarness game;
  game.Scenario("config.txt", ".int a b c\n");
  game.Scenario("start.txt",
                ".wat 1000\n.now a _ systemtime\n.wat 300\n.now b _ systemtime\n"
                ".clk 0 0\n.now c _ systemtime\n.end\n");
  std::string error;
  ASSERT_TRUE(game.Headless().ParseInputScript("2000 click left 5 5\n", error)) << error;
  YieldingPump pump(game.Headless());
  game.Services().events = &pump;
  game.engine = std::make_unique<Engine>(game.Services());
  game.engine->options.hasUntil = false;
  Engine& e = *game.engine;
  int status = 0;
  MainLoopState state;
  ASSERT_TRUE(StartApplication(e, status, state));
  int turns = 0;
  while (RunMainLoop(e, state)) ++turns;
  EXPECT_EQ(FinishApplication(e, state), 0);
  EXPECT_GT(turns, 3);
  EXPECT_EQ(game.Int("a"), 1000);
  EXPECT_EQ(game.Int("b"), 1300);
  EXPECT_EQ(game.Int("c"), 2000);
}

// The headless pump passing for one that wakes for input, as the real one does.
class WakingPump : public EventPump {
 public:
  explicit WakingPump(EventPump& inner) : inner_(inner) {}
  bool PumpUntil(uint32_t deadline, MessageQueue& queue,
                 const std::function<bool()>& dispatch) override {
    ++waits;
    return inner_.PumpUntil(deadline, queue, dispatch);
  }
  bool WakesForInput() const override { return true; }
  int waits = 0;

 private:
  EventPump& inner_;
};

// A window that notes when each part of the picture was presented.
class TimedVideo : public Video {
 public:
  explicit TimedVideo(Clock& clock) : clock_(clock) {}
  bool CreateWindow(const ByteString&, int32_t, int32_t) override { return true; }
  void DestroyWindow() override {}
  bool HasWindow() const override { return true; }
  bool SetTitle(const ByteString&) override { return true; }
  void Present(const PixelView&, const Rect& rect) override {
    presents.push_back({clock_.Now(), rect});
  }
  FullScreenResult SetFullScreen(bool) override { return FullScreenResult::Done; }
  struct Shown {
    uint32_t time;
    Rect rect;
  };
  std::vector<Shown> presents;

 private:
  Clock& clock_;
};

// A game played to its end with every tick (the headless pump) or over the waking pump: what
// it presented and when, the pump's waits, and the integer variables asked for.
struct Played {
  std::vector<TimedVideo::Shown> presents;
  int waits = 0;
  std::vector<int32_t> values;
};

Played Play(bool waking, const std::string& start, const std::string& input,
            const std::vector<const char*>& names) {
  GameHarness game;
  game.files.Add("data/mark.bmp", testing::MakeBmp(4, 4, [](int32_t x, int32_t y) {
                   return x + y == 0 ? 0xFF00FF : 0x00FFFF;
                 }));
  std::string declared = ".int";
  for (const char* name : names) declared += std::string(" ") + name;
  game.Scenario("config.txt", declared + "\n");
  game.Scenario("start.txt", start);
  std::string error;
  EXPECT_TRUE(game.Headless().ParseInputScript(input, error)) << error;
  TimedVideo video(game.Headless());
  game.SetVideo(&video);
  WakingPump pump(game.Headless());
  if (waking) game.Services().events = &pump;
  game.engine = std::make_unique<Engine>(game.Services());
  game.engine->options.hasUntil = false;
  EXPECT_EQ(RunApplication(*game.engine), 0);
  Played played{video.presents, pump.waits, {}};
  for (const char* name : names) played.values.push_back(game.Int(name).value_or(-1));
  return played;
}

TEST(MainLoop, AClickWaitSleptThroughBlinksAndEndsAsEveryTickWould) {
  // The mark blinks every 300 ms until the click at 2000; then .now takes the time.
  const std::string start = ".tsw\n.mst mark mark 0 100 100 300\nA\\c\n.now c _ systemtime\n";
  const Played every = Play(false, start, "2000 click left 5 5\n", {"c"});
  const Played slept = Play(true, start, "2000 click left 5 5\n", {"c"});
  auto blinks = [](const Played& played) {
    std::vector<uint32_t> times;
    for (const TimedVideo::Shown& shown : played.presents) {
      if (shown.rect == Rect{100, 100, 104, 104}) times.push_back(shown.time);
    }
    return times;
  };
  const std::vector<uint32_t> everyBlink = blinks(every), sleptBlink = blinks(slept);
  ASSERT_EQ(sleptBlink.size(), everyBlink.size());
  ASSERT_GE(sleptBlink.size(), 6u);
  for (size_t i = 0; i < sleptBlink.size(); ++i) {
    // Every tick finds the blink up to one 2 ms tick late; sleeping through, at its millisecond.
    EXPECT_LE(sleptBlink[i], everyBlink[i]) << i;
    EXPECT_GE(sleptBlink[i] + 2, everyBlink[i]) << i;
    if (i > 0) {
      EXPECT_EQ(sleptBlink[i] - sleptBlink[i - 1], 300u) << i;
    }
  }
  EXPECT_NEAR(slept.values[0], every.values[0], 2);
  EXPECT_GE(slept.values[0], 2000);
  EXPECT_LT(slept.waits, 50);  // a few waits a blink, not one every 2 ms
}

TEST(MainLoop, AutoModeEndsASleptThroughClickWaitAtItsTime) {
  // Auto mode (the A key) waits 1.5 s and 60 ms a character shown since the previous wait.
  const std::string start =
      ".tsw\n.tsp 0 0\nABCDE\\c\n.now t _ systemtime\nFGHIJKLMNO\\c\n.now u _ systemtime\n";
  const Played every = Play(false, start, "0 key A\n", {"t", "u"});
  const Played slept = Play(true, start, "0 key A\n", {"t", "u"});
  for (size_t i = 0; i < every.values.size(); ++i) {
    EXPECT_GT(every.values[i], 1000) << i;
    EXPECT_NEAR(slept.values[i], every.values[i], 2) << i;
  }
  EXPECT_LT(slept.waits, 100);  // a tick for each line and character; none for the waits
}

TEST(MainLoop, FirstFrameShowsTheBackgroundColour) {
  GameHarness game;
  game.Scenario("config.txt", ".bgc #FF8000\n");
  game.Scenario("start.txt", ".end\n");
  EXPECT_EQ(game.Run(), 0);
  const auto& image = game.Headless().WindowImage();
  ASSERT_EQ(image.size(), 640u * 480u);
  EXPECT_EQ(image.front(), ToRgb555(0x0080FF));
  EXPECT_EQ(image.back(), ToRgb555(0x0080FF));
}

TEST(MainLoop, CaptionCommandsAndStyleQuestion) {
  // The settings file is named by the command line; the harness passes it through here.
  GameHarness styled;
  styled.files.Add("game.ini", "[Settings]\nStyle=user\n[Dialog]\nText=Full?\n");
  styled.Scenario("start.txt", ".cap [CurFile]\n");
  styled.Dialogs().answer = false;
  styled.settingsFile = "game.ini";
  EXPECT_EQ(styled.Run(), 0);
  EXPECT_EQ(styled.Reports(), std::vector<std::string>{"message: Full?"});
  EXPECT_EQ(styled.engine->app.caption, "start");
  EXPECT_EQ(styled.engine->app.displayMode, 1);
}

}  // namespace
}  // namespace tsumugi
