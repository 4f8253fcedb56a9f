// The shell's scenario commands (.cur, .mcm) and its start-up duties: the single-instance
// check, the diagnostic log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/common/png_cursor_decoder.h"
#include "support/cursor_builder.h"
#include "support/game_harness.h"

namespace tsumugi {
namespace {

using testing::GameHarness;

constexpr const char* kCursorError =
    "script error: FILE start LINE 1: カーソルファイルが読み込めませんでした";

// Repeated hides or shows must not pile up: the counter stays at 0 or -1, so one show undoes two
// hides. For the first case it goes 0, -1, -1, 0.
TEST(CursorCommand, ShowAndHideKeepTheCounterBalanced) {
  struct Case {
    const char* lines;
    int32_t counter;
  };
  const Case cases[] = {
      {".cur hide\n.cur hide\n.cur show\n", 0},
      {".cur hide\n.cur hide\n", -1},
      {".cur show\n.cur show\n", 0},
      {".cur hide\n.cur show\n.cur show\n.cur hide\n", -1},
      {".cur Hide\n", 0},  // keywords are case-sensitive: a file name that does not load
  };
  for (const Case& c : cases) {
    GameHarness game;
    game.Scenario("start.txt", c.lines);
    EXPECT_EQ(game.Run(), 0);
    EXPECT_EQ(game.Headless().CursorCounter(), c.counter) << c.lines;
    EXPECT_EQ(game.engine->input.cursorShown, c.counter == 0) << c.lines;
  }
}

TEST(CursorCommand, CursorFilesFromTheDataFolder) {
  testing::CursorSpec spec;
  spec.hotX = 1;
  spec.hotY = 2;
  // Odd columns get colour 1, so the second pixel of a row is the one checked as opaque white
  // below.
  spec.colour = [](int32_t x, int32_t) { return static_cast<uint32_t>(x & 1); };
  // Declared before the game, which keeps a pointer to it, so that it is destroyed after the game.
  PngCursorDecoder png;

  // In the configuration script, before the window exists, and as a command.
  GameHarness game;
  game.files.Add("data/arrow.cur", testing::CursorFile({spec}));
  game.files.Add("data/broken.cur", "not a cursor");
  game.Services().cursorPng = &png;
  game.Scenario("config.txt", ".cur arrow\n");
  game.Scenario("start.txt", ".cur broken\n.cur missing\n.cur\n.cur normal\n.cur ARROW.CUR\n");
  EXPECT_EQ(game.Run(), 0);
  // Each failure reports and leaves the cursor as it was; the last line loaded it again.
  std::vector<std::string> reports = game.Reports();
  ASSERT_EQ(reports.size(), 3u);
  EXPECT_EQ(reports[0], kCursorError);
  EXPECT_NE(reports[1].find("LINE 2"), std::string::npos);
  EXPECT_NE(reports[2].find("LINE 3"), std::string::npos);
  const CursorImage* shape = game.Headless().CursorShape();
  ASSERT_NE(shape, nullptr);
  EXPECT_EQ(shape->width, 4);
  EXPECT_EQ(shape->hotX, 1);
  EXPECT_EQ(shape->hotY, 2);
  EXPECT_EQ(shape->argb[1], 0xFFFFFFFFu);
  // The added file is in lower case, so the lookup ignores case, while the stored path keeps the
  // spelling of the script.
  EXPECT_EQ(game.engine->app.cursorFile, "data\\ARROW.CUR");

  GameHarness normal;
  normal.files.Add("data/arrow.cur", testing::CursorFile({spec}));
  normal.Scenario("start.txt", ".cur arrow\n.cur broken\n.cur normal\n");
  EXPECT_EQ(normal.Run(), 0);
  // A null shape shows that normal replaced the loaded arrow, which the failed load before it had
  // left in place.
  EXPECT_EQ(normal.Headless().CursorShape(), nullptr) << "normal is the standard arrow";
  EXPECT_EQ(normal.Reports().size(), 1u);
}

TEST(MoveCursorCommand, ThirtyTwoStepsOfFiveMilliseconds) {
  struct Case {
    int32_t fromX, fromY, toX, toY;
  };
  // The cases cover a move down and right, one with mixed directions, one of no distance, which
  // still takes all 32 steps, and one to a negative position that does not divide evenly by 32.
  const Case cases[] = {{0, 0, 100, 50}, {300, 200, 10, 470}, {5, 5, 5, 5}, {0, 0, -33, 31}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.toX) + "," + std::to_string(c.toY));
    GameHarness game;
    game.Scenario("start.txt",
                  ".mcm " + std::to_string(c.toX) + " " + std::to_string(c.toY) + "\n.end\n");
    HeadlessPlatform& h = game.Headless();
    h.SetPosition(c.fromX, c.fromY);
    std::vector<std::pair<uint32_t, std::pair<int32_t, int32_t>>> steps;
    // Pairs the length of each clock advance with the pointer position at that moment.
    h.OnAdvance([&](uint32_t from, uint32_t to) {
      int32_t x, y;
      h.GetPosition(x, y);
      steps.push_back({to - from, {x, y}});
    });
    EXPECT_EQ(game.Run(), 0);
    // Every step sleeps 5 ms after moving; the step's position rounds toward minus infinity.
    ASSERT_GE(steps.size(), 32u);
    // The clock may advance before the command starts, so only the last 32 entries are taken. The
    // script ends right after .mcm, so these are its steps.
    const size_t first = steps.size() - 32;
    for (size_t i = 1; i <= 32; ++i) {
      const auto& [ms, pos] = steps[first + i - 1];
      EXPECT_EQ(ms, 5u) << i;
      int64_t dx = static_cast<int64_t>(c.toX - c.fromX) * static_cast<int64_t>(i);
      int64_t dy = static_cast<int64_t>(c.toY - c.fromY) * static_cast<int64_t>(i);
      // The shift rounds down where a division would round toward zero. For a move from 0 to -33,
      // step 1 gives -33 >> 5 = -2, not -1, and step 32 gives exactly -33.
      EXPECT_EQ(pos.first, c.fromX + (dx >> 5)) << i;
      EXPECT_EQ(pos.second, c.fromY + (dy >> 5)) << i;
    }
    int32_t x, y;
    h.GetPosition(x, y);
    EXPECT_EQ(x, c.toX);
    EXPECT_EQ(y, c.toY);
  }
}

// An instance lock that another copy holds, or that hands over waiting requests.
class FakeInstanceLock : public InstanceLock {
 public:
  bool Acquire(const ByteString& folder) override {
    acquiredFor = std::string(folder.view());
    return free;
  }
  void Release() override { ++released; }
  void AskFirstCopyToShow(const ByteString& caption) override {
    asked.push_back(std::string(caption.view()));
  }
  // Requests arrive at their times on the clock.
  bool TakeShowRequest(ByteString& caption) override {
    // Hands over at most one due request per call. The caption is copied before erase destroys its
    // entry, and the return follows at once because erase makes the iterator invalid.
    for (auto it = requests.begin(); it != requests.end(); ++it) {
      if (it->first > clock->Now()) continue;
      caption = ByteString(it->second.c_str());
      requests.erase(it);
      return true;
    }
    return false;
  }
  // Must be set when there are requests. With an empty list the loop never reads it, so a test
  // without requests can leave it null.
  Clock* clock = nullptr;
  bool free = true;
  std::string acquiredFor;
  int released = 0;
  std::vector<std::string> asked;
  std::vector<std::pair<uint32_t, std::string>> requests;
};

TEST(SingleInstance, ASecondCopyAsksTheFirstAndEndsWithoutAWindow) {
  GameHarness game;
  FakeInstanceLock lock;
  lock.free = false;
  game.Services().instanceLock = &lock;
  game.Scenario("config.txt", ".int x\n.cap title\n");
  game.Scenario("start.txt", ".let x = 1\n.end\n");
  EXPECT_EQ(game.Run(), 0);
  // The title comes from .cap in config.txt, so the configuration script has to run before the
  // first copy is asked.
  EXPECT_EQ(lock.asked, std::vector<std::string>{"title"}) << "after the configuration script";
  EXPECT_FALSE(game.engine->app.windowAlive);
  EXPECT_EQ(game.Int("x"), 0) << "the scenario never started";
  // Acquire failed, so this copy holds no lock to release.
  EXPECT_EQ(lock.released, 0);
}

TEST(SingleInstance, TheFirstCopyComesToTheFrontOnlyUnderTheTitleAskedFor) {
  GameHarness game;
  FakeInstanceLock lock;
  lock.clock = &game.Headless();
  // At 50 ms the first wait is still running under the default title. The requests at 150 and 160
  // ms fall in the second wait, after .cap has changed the title at 100 ms.
  lock.requests = {{50, "ADV"}, {150, "renamed"}, {160, "other"}};
  game.Services().instanceLock = &lock;
  game.Scenario("start.txt", ".wat 100\n.cap renamed\n.wat 100\n.end\n");
  EXPECT_EQ(game.Run(), 0);
  // "ADV" while the title was still ADV, "renamed" after .cap; "other" never matched.
  EXPECT_EQ(game.Headless().RaiseCount(), 2);
  // A request that does not match the title is used up too, not kept for a later title.
  EXPECT_TRUE(lock.requests.empty());
  EXPECT_EQ(lock.released, 1);
}

TEST(DebugLog, OffUnlessSwitchedOnAndCutAtTheBufferSize) {
  struct Sink : LogSink {
    void Write(const ByteString& line) override { lines.push_back(std::string(line.view())); }
    std::vector<std::string> lines;
  } sink;
  GameHarness game;
  game.Services().log = &sink;
  game.Scenario("start.txt", ".end\n");
  game.Run();
  Engine& e = *game.engine;
  // The sink is set, but the log is still switched off, so nothing may reach it.
  e.DebugLog("quiet");
  EXPECT_TRUE(sink.lines.empty());
  e.debugLogOn = true;
  e.DebugLogValue(640);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_EQ(sink.lines[0],
            "01/01/01 00:00:00 SDK \x93\xe0\x95\x94\x83\x47\x83\x89\x81\x5b : 640\n");
  // A long Shift-JIS text is cut before its 255th byte without splitting a character.
  std::string text = "a";
  // The single "a" followed by 200 two-byte characters makes 401 bytes, well over the limit.
  for (int i = 0; i < 200; ++i) text += "\x82\xa0";
  e.DebugLog(text.c_str());
  const std::string& line = sink.lines[1];
  EXPECT_LE(line.size(), 255u);
  // The newline has to survive the cut.
  EXPECT_EQ(line.back(), '\n');
  const size_t head =
      std::string("01/01/01 00:00:00 SDK \x93\xe0\x95\x94\x83\x47\x83\x89\x81\x5b : a").size();
  // Without the newline and the head, which ends in the "a", only two-byte characters remain, so
  // an odd count would mean a split one. The head is 36 bytes, so a line of 255 would leave 218,
  // or 109 whole characters.
  EXPECT_EQ((line.size() - 1 - head) % 2, 0u);
}

}  // namespace
}  // namespace tsumugi
