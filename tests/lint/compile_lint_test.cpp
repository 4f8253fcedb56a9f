// tsumugi-tool compile lints the game first: an error keeps the program from being written,
// unless --force; warnings alone change nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "lint/lint_game.h"
#include "tool_commands.h"

namespace tsumugi {
namespace {

using testing::TempGame;

struct CompileRun {
  int status;
  std::string out;
  std::string err;
};

// Runs the command inside the test process and hands back its exit status with everything it
// printed on either stream.
CompileRun Compile(std::vector<std::string> words) {
  // "compile" takes the place of argv[0]. It has to go in before the pointers are collected,
  // because inserting moves the strings and would leave earlier pointers dangling.
  words.insert(words.begin(), "compile");
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = RunCompile(static_cast<int>(argv.size()), argv.data());
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {status, out, err};
}

TEST(CompileLint, AGameWithALintErrorIsNotWrittenUnlessForced) {
  TempGame game;
  game.Standard(".jmp :nowhere\n");
  std::string out = game.folder + "/game.scn";
  CompileRun refused = Compile({game.folder, out});
  EXPECT_EQ(refused.status, 1);
  EXPECT_EQ(refused.out, "");
  EXPECT_NE(refused.err.find("/data/start.txt:1: error: .jmp target \":nowhere\" does not exist"),
            std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find("1 error, 0 warnings\n"), std::string::npos);
  // Checked before the forced run, which writes to the same path.
  EXPECT_FALSE(std::filesystem::exists(out));

  CompileRun forced = Compile({"--force", game.folder, out});
  EXPECT_EQ(forced.status, 0);
  // Forcing does not silence lint: the findings are still printed, and only the refusal is lifted.
  EXPECT_NE(forced.err.find("1 error, 0 warnings\n"), std::string::npos);
  EXPECT_TRUE(std::filesystem::exists(out));
}

TEST(CompileLint, WarningsAloneCompileAsBefore) {
  TempGame game;
  game.Standard(".end\n.wat 1\n");  // a line that can never run
  CompileRun run = Compile({game.folder, game.folder + "/game.scn"});
  EXPECT_EQ(run.status, 0);
  // The warning does not appear at all when compiling succeeds, so stderr stays empty.
  EXPECT_EQ(run.err, "");
  // Searching backwards from position 0 can only match at the very start, which makes this a
  // prefix check.
  EXPECT_EQ(run.out.rfind("compiled 3 files", 0), 0u) << run.out;
}

}  // namespace
}  // namespace tsumugi
