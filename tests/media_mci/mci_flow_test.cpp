// Whole scenarios with MP3, CD audio and movies on the headless backend: the media events at
// their virtual times, run states 9 and 10, the click modes of .avi, and the diagnostic texts.
#include <gtest/gtest.h>

#include <algorithm>

#include "commands/movie_commands.h"
#include "commands/run_state.h"
#include "media_files.h"
#include "support/game_harness.h"

namespace tsumugi {
namespace {

using testing::GameHarness;

class MciFlowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game.Scenario("config.txt", ".int t0 t1\n.bgc #00FF00\n");
    game.files.Add("data/movie.avi", test::MediaFile("movie.avi"));
    game.files.Add("data/tone.mp3", test::MediaFile("tone.mp3"));
    game.setup = [](Engine& e) { e.debugLogOn = true; };
  }
  std::vector<std::string> Events(const char* device) {
    std::vector<std::string> out;
    for (const std::string& line : game.AudioEvents()) {
      if (line.find(std::string(" ") + device + " ") != std::string::npos) out.push_back(line);
    }
    return out;
  }
  bool Logged(const std::string& text) {
    return std::any_of(game.log.lines.begin(), game.log.lines.end(), [&](const std::string& l) {
      return l.find("SDK 内部エラー : " + text + "\n") != std::string::npos;
    });
  }
  // The window's pixel in the middle at virtual time `ms`.
  void WatchWindow(uint32_t ms) {
    game.Headless().RunAt(
        ms, [this, ms] { seen[ms] = game.Headless().WindowImage()[240 * 640 + 320]; });
  }

  GameHarness game;
  std::map<uint32_t, uint16_t> seen;
};

constexpr uint16_t kGreen = 0x03E0;

bool IsRed(uint16_t p) { return (p >> 10) >= 28 && (p & 0x3FF) < 0x80; }
bool IsBlue(uint16_t p) { return (p & 0x1F) >= 28 && (p >> 5) < 0x20; }

TEST_F(MciFlowTest, AMovieCoversTheWindowAndTheScreenComesBackAfterIt) {
  game.Scenario("start.txt",
                ".wat 100\n.now t0 _ systemtime\n.avi movie 0 0 0\n.now t1 _ systemtime\n"
                ".wat 100\n");
  for (uint32_t ms : {50u, 250u, 550u, 720u}) WatchWindow(ms);
  ASSERT_EQ(game.Run(1000), 0);
  EXPECT_EQ(seen[50], kGreen);  // the screen, before the movie starts
  EXPECT_TRUE(IsRed(seen[250])) << seen[250];
  EXPECT_TRUE(IsBlue(seen[550])) << seen[550];
  EXPECT_EQ(seen[720], kGreen);  // redrawn over the last picture
  // State 9 runs on the tick after the line; 10 looks every 2 ms.
  EXPECT_EQ(game.Int("t1").value() - game.Int("t0").value(), 602);
  EXPECT_EQ(Events("movie"), (std::vector<std::string>{"100 movie open 1 data\\movie.avi 600",
                                                       "100 movie play 1 0 end notify",
                                                       "700 movie end 1", "702 movie close 1"}));
  EXPECT_TRUE(game.Reports().empty());
}

TEST_F(MciFlowTest, AClickThatEndsTheMovieStopsAndClosesIt) {
  game.Scenario("start.txt", ".avi movie 1 0 0\n.now t1 _ systemtime\n.wat 100\n");
  // What the input handlers do for a click in state 10.
  game.Headless().RunAt(250, [this] {
    ASSERT_EQ(game.engine->interp.runState, RunState::MoviePlaying);
    StopAndCloseMovie(*game.engine);
    game.engine->app.frame.AddDirtyArea(0, 0, 640, 480);
    game.engine->interp.runState = RunState::Dispatch;
  });
  WatchWindow(260);
  ASSERT_EQ(game.Run(2000), 0);
  EXPECT_EQ(
      Events("movie"),
      (std::vector<std::string>{"0 movie open 1 data\\movie.avi 600", "0 movie play 1 0 end repeat",
                                "250 movie stop 1 250", "250 movie close 1"}));
  EXPECT_EQ(seen[260], kGreen);
  EXPECT_EQ(game.Int("t1"), 250);
}

TEST_F(MciFlowTest, ButtonModesSkipOrEnableTheClick) {
  struct Case {
    int left, right;
    bool leftDown, rightDown;
    bool plays;
    bool leftEnabled, rightEnabled;  // after; both start as (false, true)
  } cases[] = {
      {1, 0, true, false, false, false, true},  // the left button is already held
      {1, 0, false, false, true, true, true},
      {0, 1, false, true, false, false, true},
      {3, 0, false, false, false, false, true},
      {0, 3, false, false, false, false, true},
      {2, 2, false, false, true, false, false},
      {0, 0, true, true, true, true, true},      // held buttons only matter in mode 1
      {5, -1, false, false, true, false, true},  // other modes leave the settings alone
  };
  for (const Case& c : cases) {
    GameHarness g;
    g.Scenario("config.txt", "");
    g.files.Add("data/movie.avi", test::MediaFile("movie.avi"));
    g.Scenario("start.txt", ".avi movie 0 " + std::to_string(c.left) + " " +
                                std::to_string(c.right) + "\n.end\n");
    g.setup = [&](Engine& e) {
      e.input.leftButtonDown = c.leftDown;
      e.input.rightButtonDown = c.rightDown;
      e.input.leftClickEnabled = false;
      e.input.rightClickEnabled = true;
    };
    ASSERT_EQ(g.Run(2000), 0);
    std::string label = std::to_string(c.left) + "," + std::to_string(c.right);
    bool played =
        std::any_of(g.AudioEvents().begin(), g.AudioEvents().end(),
                    [](const std::string& l) { return l.find("movie play") != std::string::npos; });
    EXPECT_EQ(played, c.plays) << label;
    EXPECT_EQ(g.engine->input.leftClickEnabled, c.leftEnabled) << label;
    EXPECT_EQ(g.engine->input.rightClickEnabled, c.rightEnabled) << label;
  }
}

TEST_F(MciFlowTest, ARepeatingMovieWithBothButtonsIgnoredNeverEnds) {
  game.Scenario("start.txt", ".avi movie 1 2 2\n.let t1 = 1\n");
  ASSERT_EQ(game.Run(5000), 0);
  EXPECT_EQ(game.engine->interp.runState, RunState::MoviePlaying);
  EXPECT_EQ(game.Int("t1"), 0);
  EXPECT_EQ(Events("movie")[2], "600 movie loop 1");
}

TEST_F(MciFlowTest, FailuresAreLoggedAndTheScenarioGoesOn) {
  game.Scenario("start.txt",
                ".mp3 stop\n.mp3 nothing 0\n.cda stop\n.cda 2 0\n.now t0 _ systemtime\n"
                ".avi nothing 0 0 0\n.now t1 _ systemtime\n");
  ASSERT_EQ(game.Run(1000), 0);
  EXPECT_TRUE(Logged("CMIDIOutput::Mp3デバイスがオープンできない。"));
  EXPECT_TRUE(Logged("CCDDA::Stopが、Openされていないのに呼び出されました"));
  // No track files: a drive without a disc.
  EXPECT_TRUE(Logged("CCDDA::OpenでMCI_STATUS_ITEM(MCI_STATUS_NUMBER_OF_TRACKS)に失敗"));
  EXPECT_TRUE(Logged("CCDDA::Playで、Openに失敗。"));
  EXPECT_TRUE(Logged("CAVIOutput::AVIデバイスがオープンできない。"));
  // The files behind them, each with its reason.
  auto warned = [&](const std::string& line) {
    return std::find(game.log.lines.begin(), game.log.lines.end(), line) != game.log.lines.end();
  };
  EXPECT_TRUE(warned("song data\\nothing.mp3: missing"));
  EXPECT_TRUE(warned("movie data\\nothing.avi: missing"));
  // The five failures, their two files, and the width of the window's first paint.
  EXPECT_EQ(game.log.lines.size(), 8u);
  // The movie that did not open is found stopped on the next tick of state 10.
  EXPECT_EQ(game.Int("t1").value() - game.Int("t0").value(), 2);
  EXPECT_TRUE(game.Reports().empty());
}

TEST_F(MciFlowTest, AnMp3EndsOnTimeRepeatsAndStopsWithoutRepeat) {
  game.Scenario("start.txt", ".mp3 tone 1\n.wat 2000\n.mp3 stop\n.wat 3000\n");
  ASSERT_EQ(game.Run(10000), 0);
  EXPECT_EQ(Events("mp3"),
            (std::vector<std::string>{"0 mp3 open 1 data\\tone.mp3 1200",
                                      "0 mp3 play 1 0 end notify", "1200 mp3 end 1",
                                      "1200 mp3 play 1 0 end notify", "2000 mp3 stop 1 800"}));
}

}  // namespace
}  // namespace tsumugi
