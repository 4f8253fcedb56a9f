/*
 * Runs the `save dump` command inside the test process and compares its exit status, output and
 * error text with what a user should see. Save images are built in memory, or scrambled by hand
 * when they must be damaged, then written to the temporary folder. Dump gets either the path of
 * such a file or a game folder with a save name. For the second form a fixture builds a game
 * folder and points XDG_DATA_HOME into its own tree, so the home copies stay there too.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/game_files.h"
#include "saves/save_helpers.h"
#include "tool_commands.h"
#include "vars/save_file.h"

namespace tsumugi {
namespace {

// `status` is 0 after a listing and 1 when the save is missing or damaged; wrong usage gives 2.
struct DumpRun {
  int status;
  std::string out;
  std::string err;
};

DumpRun Dump(const std::string& file, const std::string& name = "") {
  std::vector<std::string> words = {"save", "dump", file};
  if (!name.empty()) words.push_back(name);
  // The pointers lead into the strings of `words`, so no word may be added once they are taken. No
  // null pointer ends the list; the count passed along is its bound.
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = RunSaveCommand(static_cast<int>(argv.size()), argv.data());
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {status, out, err};
}

std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("tsumugi_dump_" + std::to_string(::getpid()) + "_" + name))
                         .string();
  // The stream is a temporary, closed at the end of this statement, so the bytes are written out
  // before the path is returned. The caller removes the file.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(SaveDump, PrintsEveryVariableAsUtf8InFileOrder) {
  // `b` goes in before `a` but comes out after it, and integers come before strings. The second
  // byte of 表 is 0x5C, an ASCII backslash, which must not be taken for a character of its own. The
  // stray 0x80 and the newline come out as escapes, which keeps each variable on one line.
  VariableStore store = MakeStore({{"b", -7}, {"a", 2147483647}, {"\x95\x5c", 1}},  // 表
                                  {{"name", "\x83\x65\x83\x58\x83\x67"},            // テスト
                                   {"empty", ""},
                                   {"odd", "x\x80y\nz"}});
  ByteBuffer image;
  ASSERT_TRUE(BuildSaveImage(store, image));
  std::string path =
      WriteTemp("ok.sav", std::vector<uint8_t>(image.data(), image.data() + image.size()));
  DumpRun run = Dump(path);
  std::remove(path.c_str());
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "int a 2147483647\n"
            "int b -7\n"
            "int 表 1\n"
            "str empty \n"
            "str name テスト\n"
            "str odd x\\x80y\\x0Az\n");
}

TEST(SaveDump, NamesDamagedAndUnreadableFiles) {
  // A string record whose length word runs past the end of the file.
  std::string damaged =
      WriteTemp("bad.sav",
                Scramble({'S', 'A', 'V', 0, 12, 0, 0, 0, 12, 0, 0, 0, 's', 0, 9, 0, 0, 0, 'x', 0}));
  // The record starts at byte 12 and its length word, at byte 14, says 9 with 2 bytes left. The
  // message names the start of the record, not of the word.
  DumpRun run = Dump(damaged);
  std::remove(damaged.c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            damaged + ": damaged save file (a string length word does not fit, at byte 12)\n");

  std::string missing = damaged + ".none";
  run = Dump(missing);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, missing + ": cannot read the file\n");

  std::vector<std::string> words = {"save", "show"};
  std::vector<char*> argv = {words[0].data(), words[1].data()};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunSaveCommand(2, argv.data()), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage"), std::string::npos);
}

// A game folder whose settings keep the saves in "saves", and one save written there.
class GameSaveDump : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = std::filesystem::temp_directory_path() /
            ("tsumugi_dump_game_" + std::to_string(::getpid()));
    game_ = root_ / "game";
    std::filesystem::create_directories(game_ / "data");
    std::filesystem::create_directories(game_ / "saves");
    std::ofstream(game_ / "data" / "start.txt") << ".end\n";
    std::ofstream(game_ / "game.ini") << "[Save]\r\nPath=saves\r\n";
    ByteBuffer image;
    ASSERT_TRUE(BuildSaveImage(MakeStore({{"n", 5}}, {{"s", "x"}}), image));
    std::ofstream(game_ / "saves" / "One.sav", std::ios::binary)
        .write(reinterpret_cast<const char*>(image.data()),
               static_cast<std::streamsize>(image.size()));
    // These bytes never went through Scramble, so the dump reports that they do not begin with
    // SAV.
    std::ofstream(game_ / "saves" / "bad.sav") << "SAV";
    ::setenv("XDG_DATA_HOME", (root_ / "xdg").c_str(), 1);
  }
  void TearDown() override {
    ::unsetenv("XDG_DATA_HOME");
    // A test may have made this folder read-only, and then its files could not be deleted.
    std::filesystem::permissions(game_ / "saves", std::filesystem::perms::owner_all);
    std::filesystem::remove_all(root_);
  }
  std::filesystem::path root_, game_;
};

// The save on disk is `One.sav`, so the first two cases show that letter case does not matter and
// the extension may be left out.
TEST_F(GameSaveDump, FindsTheSaveByTheNameLodTakes) {
  struct Case {
    const char* name;
    int status;
    std::string out;
    std::string err;
  };
  const std::string saves = (game_ / "saves").string();
  const Case cases[] = {
      {"one", 0, "int n 5\nstr s x\n", ""},
      {"ONE.SAV", 0, "int n 5\nstr s x\n", ""},
      {"none", 1, "", "none: no save file of that name (looked for " + saves + "/none.sav)\n"},
      {"bad", 1, "", saves + "/bad.sav: damaged save file (does not begin with SAV, at byte 0)\n"},
  };
  for (const Case& c : cases) {
    DumpRun run = Dump(game_.string(), c.name);
    EXPECT_EQ(run.status, c.status) << c.name;
    EXPECT_EQ(run.out, c.out) << c.name;
    EXPECT_EQ(run.err, c.err) << c.name;
  }
  DumpRun run = Dump((root_ / "nothing").string(), "one");
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.rfind("save dump: ", 0), 0u) << run.err;
}

TEST_F(GameSaveDump, AReadOnlyGameLooksAtHomeFirstThenInItsOwnFolder) {
  std::filesystem::permissions(
      game_ / "saves", std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
  // Root is not held back by permission bits, so the home folder would not come into play.
  if (CanCreateFilesIn((game_ / "saves").string())) {
    GTEST_SKIP() << "this user can write into a read-only folder (root)";
  }
  const std::filesystem::path home = HomeSaveFolder(game_.string());
  std::filesystem::create_directories(home / "saves");
  ByteBuffer image;
  ASSERT_TRUE(BuildSaveImage(MakeStore({{"n", 9}}, {}), image));
  std::ofstream(home / "saves" / "one.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  // The values tell the copies apart: 9 is the one at home, 5 the game folder's own, which shows
  // once the first is removed.
  EXPECT_EQ(Dump(game_.string(), "one").out, "int n 9\n");
  std::filesystem::remove(home / "saves" / "one.sav");
  EXPECT_EQ(Dump(game_.string(), "one").out, "int n 5\nstr s x\n");
  DumpRun run = Dump(game_.string(), "none");
  EXPECT_EQ(run.err, "none: no save file of that name (looked for " + (home / "saves").string() +
                         "/none.sav, then " + (game_ / "saves").string() + "/none.sav)\n");
}

}  // namespace
}  // namespace tsumugi
