// Lint on scenario files saved as UTF-8: the characters Shift-JIS cannot hold, and which file was
// read in which encoding.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint.h"
#include "lint/lint_game.h"

namespace tsumugi {
namespace {

using testing::RunTool;
using testing::TempGame;

TEST(LintEncoding, CharactersShiftJisCannotHoldAreWarnings) {
  TempGame game;
  game.Standard(".wat 1\n");
  game.RawFile("data/start.txt", "\xEF\xBB\xBF.wat 1\n「やあ」😀\nCafé\n");
  EXPECT_EQ(game.Findings(),
            (std::vector<std::string>{
                "start:2: warning: \"😀\" (U+1F600) has no Shift-JIS form; the game shows \"？\" "
                "in its place",
                "start:3: warning: \"é\" (U+00E9) has no Shift-JIS form; the game shows \"？\" in "
                "its place"}));
}

// A UTF-8 file that Shift-JIS holds entirely lints as its Shift-JIS twin: no finding.
TEST(LintEncoding, Utf8FileWithoutLossHasNoFinding) {
  TempGame game;
  game.Standard(".wat 1\n");
  game.RawFile("data/start.txt", ".let s = \"こんにちは\"\n.jmp ev\\one:top\n");
  EXPECT_EQ(game.Findings(), std::vector<std::string>{});
}

TEST(LintEncoding, VerboseNamesEachFilesEncoding) {
  TempGame game;
  game.Standard(".wat 1\n");
  game.RawFile("data/start.txt", "「やあ」\n");
  testing::ToolRun run = RunTool({"lint", "--verbose", game.folder});
  EXPECT_EQ(run.out, game.folder + "/data/config.txt: Shift-JIS\n" + game.folder +
                         "/data/ev/one.txt: Shift-JIS\n" + game.folder +
                         "/data/start.txt: UTF-8\nsaves: " + game.folder +
                         "/data\n0 errors, 0 warnings\n");
  EXPECT_EQ(run.status, 0);
}

}  // namespace
}  // namespace tsumugi
