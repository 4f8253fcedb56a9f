// tsumugi-tool lint: checks a game the way its author needs before a release, without running
// it. Jump targets of every kind, .cas blocks, command words, variable names, user-command
// parameters, media files, and lines that can never run.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "base/byte_string.h"
#include "script/settings.h"
#include "script/source_encoding.h"

namespace tsumugi {

class FileSystem;
class ScenarioProgram;

// Error: the game misbehaves when the line runs (or cannot start). Warning: the line is legal
// but almost surely not what the author meant.
enum class LintSeverity { Error, Warning };

struct LintFinding {
  LintFinding() = default;
  LintFinding(ByteString f, int32_t l, LintSeverity s, std::string m)
      : file(std::move(f)), line(l), severity(s), message(std::move(m)) {}

  ByteString file;   // the scenario file's key; empty for the game as a whole
  int32_t line = 0;  // 1-based; 0 for the file or the game as a whole
  LintSeverity severity = LintSeverity::Error;
  std::string message;     // UTF-8
  int32_t column = 0;      // 1-based, in characters; 0 where it is not known
  std::string suggestion;  // UTF-8: what the written text should be replaced by, if known
};

struct LintReport {
  std::vector<LintFinding> findings;
  std::map<ByteString, std::string, ByteStringLess> filePaths;  // file key -> path to show
  std::string gamePath;  // shown for findings about the game as a whole
  // The encoding each scenario file was read in; empty for a precompiled scenario.
  std::map<ByteString, SourceEncoding, ByteStringLess> encodings;
  size_t errors = 0;
  size_t warnings = 0;
  // Where the game's saves go, one line for --verbose.
  std::string saves;
};

// What the command line adds to the checks every run makes.
struct LintOptions {
  bool unusedLabels = false;  // --unused: a warning for each label nothing names
};

// Lints a compiled program, with the variables and user commands its configuration script
// declares. Media names are looked up in dataPath through `files`, whose working directory is
// the game folder. Findings in file key and line order.
std::vector<LintFinding> LintProgram(ScenarioProgram& program, FileSystem& files,
                                     const ByteString& dataPath, const LintOptions& options);

// Lints the game in the working directory of `files`: its settings read from `settingsFile`
// (empty: none, every setting its default), its scenario compiled. `scenarioFilePath` gives the
// path each scenario file is shown with. Every kind of file system, the real one or one in memory.
// The folder settings it read. With `compiled`, a program compiled from a scenario folder is
// handed over there (a precompiled file is not), so that a compile need not do it again.
Settings LintGameFiles(FileSystem& files, const ByteString& settingsFile,
                       const LintOptions& options,
                       const std::function<std::string(const ByteString&)>& scenarioFilePath,
                       LintReport& report, ScenarioProgram* compiled = nullptr);
// Finds the game (a folder or its settings .ini), reads its settings, compiles its scenario and
// lints it. False, with the reason, when there is no such game.
bool LintGame(const std::string& game, const LintOptions& options, LintReport& report,
              std::string& error, ScenarioProgram* compiled = nullptr);
inline bool LintGame(const std::string& game, LintReport& report, std::string& error) {
  return LintGame(game, LintOptions(), report, error);
}
// The path a finding is shown with: its file as on disk, or the game folder.
std::string ShownFile(const LintReport& report, const LintFinding& finding);
// "FILE:LINE: error: message" lines and the count line, as the command prints them.
std::string FormatLintReport(const LintReport& report);
// One JSON object a line for each finding, as --format=json prints them.
std::string FormatLintJson(const LintReport& report);

}  // namespace tsumugi
