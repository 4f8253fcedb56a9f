// Scenario files in UTF-8: which files are taken for UTF-8, what they become, and that no
// Shift-JIS file of the corpus, the test games or the demo is ever taken for UTF-8.
#include "script/source_encoding.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "base/text_encoding.h"
#include "script/scenario_program.h"
#include "support/memory_file_system.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Corpus(const char* name) {
  return ReadHostFile(fs::path(TSUMUGI_TEST_DATA_DIR) / "cjkencodings" / name);
}

TEST(SourceEncoding, DetectsUtf8OnlyByItsMarkOrWhereShiftJisCannotRead) {
  struct Case {
    const char* what;
    std::string bytes;
    SourceEncoding expected;
  };
  const Case cases[] = {
      {"empty", "", SourceEncoding::ShiftJis},
      {"ASCII reads the same either way", ".wat 100\nhello\n", SourceEncoding::ShiftJis},
      {"Shift-JIS", Utf8ToCp932("こんにちは、世界。\n.end\n"), SourceEncoding::ShiftJis},
      {"half-width katakana", "\xB1\xB2\xB3\n", SourceEncoding::ShiftJis},
      {"UTF-8 text", "こんにちは、世界。\n.end\n", SourceEncoding::Utf8},
      {"byte-order mark", "\xEF\xBB\xBF.end\n", SourceEncoding::Utf8},
      {"byte-order mark before malformed bytes", "\xEF\xBB\xBF\xFF\n", SourceEncoding::Utf8},
      // Both readings are valid: the engine's own reading wins.
      {"valid as both", "\xE3\x81\x82\xE3\x81\x84", SourceEncoding::ShiftJis},
      {"overlong UTF-8 is no UTF-8", "\xC0\xAE\n", SourceEncoding::ShiftJis},
      {"surrogate is no UTF-8", "\xED\xA0\x80\n", SourceEncoding::ShiftJis},
      {"truncated UTF-8 is no UTF-8", "\xE3\x81", SourceEncoding::ShiftJis},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DetectSourceEncoding(c.bytes), c.expected) << c.what;
  }
}

// A real Japanese text: the Shift-JIS file is Shift-JIS, whole and line by line, and so is a
// Shift_JIS-2004 file whose characters CP932 lacks; the UTF-8 copy is UTF-8 and becomes the
// Shift-JIS file byte for byte.
TEST(SourceEncoding, JapaneseCorpus) {
  std::string sjis = Corpus("shift_jis.txt");
  std::string utf8 = Corpus("shift_jis-utf8.txt");
  std::string x0213 = Corpus("shift_jisx0213.txt");
  ASSERT_FALSE(sjis.empty());
  EXPECT_EQ(DetectSourceEncoding(sjis), SourceEncoding::ShiftJis);
  EXPECT_EQ(DetectSourceEncoding(x0213), SourceEncoding::ShiftJis);
  std::istringstream lines(sjis);
  for (std::string line; std::getline(lines, line);) {
    EXPECT_EQ(DetectSourceEncoding(line), SourceEncoding::ShiftJis) << Cp932ToUtf8(line);
  }
  EXPECT_EQ(DetectSourceEncoding(utf8), SourceEncoding::Utf8);
  std::vector<ReplacedCharacter> replaced;
  EXPECT_EQ(Utf8SourceToShiftJis(utf8, replaced), sjis);
  EXPECT_TRUE(replaced.empty());
}

// Every scenario and configuration file the project ships is read as Shift-JIS.
TEST(SourceEncoding, EveryShiftJisFileOfTheTestGamesAndTheDemo) {
  fs::path root(TSUMUGI_SOURCE_DIR);
  std::vector<fs::path> folders = {root / "games" / "demo"};
  for (const auto& test : fs::directory_iterator(root / "tests" / "games")) {
    if (fs::is_directory(test.path() / "game")) folders.push_back(test.path() / "game");
  }
  size_t checked = 0;
  for (const fs::path& folder : folders) {
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
      std::string extension = entry.path().extension().string();
      if (!entry.is_regular_file() || (extension != ".txt" && extension != ".TXT")) continue;
      EXPECT_EQ(DetectSourceEncoding(ReadHostFile(entry.path())), SourceEncoding::ShiftJis)
          << entry.path();
      ++checked;
    }
  }
  EXPECT_GT(checked, 20u);
}

TEST(SourceEncoding, WhatShiftJisCannotHoldBecomesAFullWidthQuestionMark) {
  std::vector<ReplacedCharacter> replaced;
  std::string sjis = Utf8SourceToShiftJis(
      "\xEF\xBB\xBF"
      "あ\nCafé 😀\n\n① 한\n",
      replaced);
  EXPECT_EQ(sjis, Utf8ToCp932("あ\nCaf？ ？\n\n① ？\n"));
  ASSERT_EQ(replaced.size(), 3u);
  EXPECT_EQ(replaced[0].line, 2);
  EXPECT_EQ(replaced[0].utf8, "é");
  EXPECT_EQ(replaced[1].line, 2);
  EXPECT_EQ(replaced[1].utf8, "😀");
  EXPECT_EQ(replaced[2].line, 4);
  EXPECT_EQ(replaced[2].utf8, "한");
}

// The compiler reads a UTF-8 file as the Shift-JIS file it stands for, and notes it; a
// Shift-JIS file compiles to exactly what it did.
TEST(SourceEncoding, CompilerConvertsUtf8FilesOnly) {
  std::string start = ".jmp :あ\n:あ\n「ようこそ」😀\n";
  auto compile = [](const std::string& startFile, const std::string& configFile) {
    testing::MemoryFileSystem files;
    files.Add("data\\start.txt", startFile);
    files.Add("data\\config.txt", configFile);
    ScenarioProgram program;
    program.CompileFolder(files, ByteString("data"), ByteString(".txt"));
    return program;
  };
  ScenarioProgram fromUtf8 = compile(start, Utf8ToCp932(".int 体力\n"));
  ScenarioProgram fromSjis =
      compile(Utf8ToCp932(".jmp :あ\n:あ\n「ようこそ」？\n"), Utf8ToCp932(".int 体力\n"));
  ASSERT_EQ(fromUtf8.Code().size(), fromSjis.Code().size());
  EXPECT_TRUE(std::equal(fromUtf8.Code().data(), fromUtf8.Code().data() + fromUtf8.Code().size(),
                         fromSjis.Code().data()));
  EXPECT_EQ(fromUtf8.Labels().size(), fromSjis.Labels().size());
  ASSERT_EQ(fromUtf8.Utf8Sources().size(), 1u);
  EXPECT_EQ(fromUtf8.Utf8Sources()[0].fileKey, "start");
  ASSERT_EQ(fromUtf8.Utf8Sources()[0].replaced.size(), 1u);
  EXPECT_EQ(fromUtf8.Utf8Sources()[0].replaced[0].line, 3);
  EXPECT_TRUE(fromSjis.Utf8Sources().empty());
}

}  // namespace
}  // namespace tsumugi
