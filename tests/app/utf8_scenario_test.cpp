// A game whose scenario files are saved as UTF-8 plays as its Shift-JIS twin, and the log says
// once which characters could not be kept.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/game_harness.h"

namespace tsumugi {
namespace {

using testing::GameHarness;

TEST(Utf8Scenario, PlaysAsShiftJisAndLogsLostCharactersOnce) {
  GameHarness game;
  game.files.Add("data/config.txt", "\xEF\xBB\xBF.int 体力\n.str 名前\n");
  game.files.Add("data/start.txt",
                 ".let 体力 = 3\n.let 名前 = \"ゆき😀\"\n.let 名前 = \"[名前]🌸\"\n");
  game.setup = [](Engine& e) { e.debugLogOn = true; };
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(game.Int("体力"), 3);
  EXPECT_EQ(game.String("名前"), "ゆき？？");
  std::vector<std::string> lines;
  for (const std::string& line : game.log.lines) {
    if (line.find("UTF-8") != std::string::npos) lines.push_back(line);
  }
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find(" : scenario file start: read as UTF-8; 2 characters Shift-JIS cannot "
                          "hold became ？, the first U+1F600 on line 2"),
            std::string::npos)
      << lines[0];
}

}  // namespace
}  // namespace tsumugi
