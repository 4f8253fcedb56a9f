// Game folders made on the real file system for the lint tests, and the lint command run on
// them with its output captured.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "lint.h"
#include "tool_commands.h"

namespace tsumugi::testing {

namespace fs = std::filesystem;

// The configuration every planted-fault game shares.
inline constexpr const char* kConfig =
    ".int a n i flag[3]\n"
    ".str s\n"
    ".def .call :sub a\n";

class TempGame {
 public:
  TempGame() {
    std::string pattern = (fs::temp_directory_path() / "tsumugi_lint_XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder = fs::canonical(pattern).string();
  }
  ~TempGame() {
    std::error_code ignored;
    if (!folder.empty()) fs::remove_all(folder, ignored);
  }

  // A file of the game, written in UTF-8 here and stored as Shift-JIS.
  void File(const std::string& path, const std::string& utf8) {
    fs::path full = fs::path(folder) / path;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << Utf8ToCp932(utf8);
  }
  // A file stored exactly as given.
  void RawFile(const std::string& path, const std::string& bytes) {
    fs::path full = fs::path(folder) / path;
    fs::create_directories(full.parent_path());
    std::ofstream(full, std::ios::binary) << bytes;
  }

  // The planted-fault games: the shared configuration, a few media files and a second
  // scenario file ev\one with a label "top" on its first line.
  void Standard(const std::string& start, const std::string& moreConfig = "") {
    File("data/config.txt", kConfig + moreConfig);
    File("data/start.txt", start);
    File("data/ev/one.txt", ":top\n.sub exit\n");
    for (const char* media :
         {"data/bg.bmp", "data/Mark.BMP", "data/packed.dpa", "data/bgm.mid", "data/song.mp3",
          "data/movie.avi", "data/se.wav", "data/hand.cur", "data/ev/face.bmp"}) {
      File(media, "");
    }
  }

  // Each finding as "key:line: severity: message".
  std::vector<std::string> Findings(const LintOptions& options = LintOptions()) {
    LintReport report;
    std::string error;
    EXPECT_TRUE(LintGame(folder, options, report, error)) << error;
    std::vector<std::string> lines;
    for (const LintFinding& f : report.findings) {
      lines.push_back(Cp932ToUtf8(f.file.view()) + ":" + std::to_string(f.line) +
                      (f.severity == LintSeverity::Error ? ": error: " : ": warning: ") +
                      f.message);
    }
    return lines;
  }

  std::string folder;
};

struct ToolRun {
  int status;
  std::string out;
  std::string err;
};

inline ToolRun RunTool(std::vector<std::string> words) {
  std::vector<char*> argv;
  for (std::string& word : words) argv.push_back(word.data());
  ::testing::internal::CaptureStdout();
  ::testing::internal::CaptureStderr();
  int status = RunLint(static_cast<int>(argv.size()), argv.data());
  std::string out = ::testing::internal::GetCapturedStdout();
  std::string err = ::testing::internal::GetCapturedStderr();
  return {status, out, err};
}

}  // namespace tsumugi::testing
