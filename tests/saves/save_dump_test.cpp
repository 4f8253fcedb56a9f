/*
 * Runs the save dump command in-process on real temporary files and compares its exit status,
 * standard output and standard error with exact text. WriteTemp puts an image on disk, Dump calls
 * the command with both streams captured, and each test deletes the file it wrote. The statuses
 * expected are 0 for a complete dump, 1 for a file that is damaged or unreadable and 2 for wrong
 * usage.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tool_commands.h"
#include "saves/save_helpers.h"
#include "vars/save_file.h"

namespace tsumugi {
namespace {

struct DumpRun {
  int status;
  std::string out;
  std::string err;
};

DumpRun Dump(const std::string& file) {
  std::vector<std::string> words = {"save", "dump", file};
  std::vector<char*> argv;
  // The pointers lead into the strings of words, which must stay unchanged until the command
  // returns.
  for (std::string& word : words) argv.push_back(word.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = RunSaveCommand(static_cast<int>(argv.size()), argv.data());
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {status, out, err};
}

// The process id in the name keeps test processes running at the same time apart. The caller
// removes the file.
std::string WriteTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = (std::filesystem::temp_directory_path() /
                      ("tsumugi_dump_" + std::to_string(::getpid()) + "_" + name))
                         .string();
  // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
  // file before the path is returned.
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()),
             static_cast<std::streamsize>(bytes.size()));
  return path;
}

TEST(SaveDump, PrintsEveryVariableAsUtf8InFileOrder) {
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
  // Integers come first, and names are in byte order although b was given before a. The stray byte
  // 0x80 and the newline are escaped, so each variable stays on one line.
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
  DumpRun run = Dump(damaged);
  std::remove(damaged.c_str());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  // Both section offsets are 12, so the string record starts there. Its value begins at byte 18
  // and claims 9 bytes, but the file ends at 20.
  EXPECT_EQ(run.err,
            damaged + ": damaged save file (a string length word does not fit, at byte 12)\n");

  std::string missing = damaged + ".none";
  run = Dump(missing);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, missing + ": cannot read the file\n");

  // An unknown subcommand is a usage error, told apart from a bad file by its status.
  std::vector<std::string> words = {"save", "show"};
  std::vector<char*> argv = {words[0].data(), words[1].data()};
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(RunSaveCommand(2, argv.data()), 2);
  EXPECT_NE(::testing::internal::GetCapturedStderr().find("usage"), std::string::npos);
}

}  // namespace
}  // namespace tsumugi
