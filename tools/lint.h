// tsumugi-tool lint: checks a game the way its author needs before a release, without running
// it. Jump targets of every kind, .cas blocks, command words, variable names, user-command
// parameters, media files, and lines that can never run.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "base/byte_string.h"

namespace tsumugi {

class FileSystem;
class ScenarioProgram;

// Error: the game misbehaves when the line runs (or cannot start). Warning: the line is legal
// but almost surely not what the author meant.
enum class LintSeverity { Error, Warning };

struct LintFinding {
  ByteString file;   // the scenario file's key; empty for the game as a whole
  int32_t line = 0;  // 1-based; 0 for the file or the game as a whole
  LintSeverity severity = LintSeverity::Error;
  std::string message;  // UTF-8
};

// Lints a compiled program, with the variables and user commands its configuration script
// declares. Media names are looked up in dataPath through `files`, whose working directory is
// the game folder. Findings in file key and line order.
std::vector<LintFinding> LintProgram(ScenarioProgram& program, FileSystem& files,
                                     const ByteString& dataPath);

struct LintReport {
  std::vector<LintFinding> findings;
  std::map<ByteString, std::string, ByteStringLess> filePaths;  // file key -> path to show
  std::string gamePath;  // shown for findings about the game as a whole
  size_t errors = 0;
  size_t warnings = 0;
};

// Finds the game (a folder or its settings .ini), reads its settings, compiles its scenario and
// lints it. False, with the reason, when there is no such game.
bool LintGame(const std::string& game, LintReport& report, std::string& error);
// "FILE:LINE: error: message" lines and the count line, as the command prints them.
std::string FormatLintReport(const LintReport& report);

}  // namespace tsumugi
