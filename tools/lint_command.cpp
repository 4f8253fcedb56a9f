// lint GAME: the game's scenario checked without running it; one line a finding, then a count.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>

#include "base/sjis.h"
#include "base/text_encoding.h"
#include "lint.h"
#include "lint_encoding.h"
#include "lint_labels.h"
#include "platform/posix/game_files.h"
#include "platform/posix/game_location.h"
#include "platform/posix/posix_file_system.h"
#include "script/scenario_program.h"
#include "script/settings.h"
#include "tool_commands.h"
#include "vars/save_file.h"

namespace tsumugi {

namespace {

// A host path as an editor wants it: relative to the current directory when it lies below it.
std::string ShownPath(const std::string& host) {
  // The error_code overload does not throw; when the current directory cannot be read, the path is
  // shown as it came.
  std::error_code code;
  std::string here = std::filesystem::current_path(code).string();
  if (!code && !here.empty()) {
    if (host == here) return ".";
    // The closing slash makes the comparison end at a component: from "/home/a", the path
    // "/home/ab/x" does not count as lying below. The root already ends in a slash and gets no
    // second one.
    if (here.back() != '/') here += '/';
    if (host.compare(0, here.size(), here) == 0 && host.size() > here.size()) {
      return host.substr(here.size());
    }
  }
  return host;
}

void SortFindings(std::vector<LintFinding>& findings) {
  // Stable, so that findings on one line of one file keep the order in which the checks added
  // them.
  std::stable_sort(findings.begin(), findings.end(),
                   [](const LintFinding& a, const LintFinding& b) {
                     if (a.file != b.file) return a.file.view() < b.file.view();
                     return a.line < b.line;
                   });
}

// A path without "/" comes back whole, since substr takes npos as no limit.
std::string ParentOf(const std::string& path) { return path.substr(0, path.rfind('/')); }

// The folder `.sav` writes to, as the engine picks it: the game's save folder, or its place in
// the home folder when the game folder cannot take files (loads then look there first).
std::string DescribeSaves(const GameLocation& location, const ByteString& saveFolder) {
  GameFiles files(location.folder);
  ByteString save;
  // Any name: the folder decides.
  if (!SaveFilePath(ByteString("save"), saveFolder, save))
    return "saves: none (the path is too long)\n";
  // Two places are compared: where the save path leads inside the game folder, and where a write
  // would land. If they are equal, the game folder takes the files itself.
  const std::string inGame = files.Game().Resolve(save);
  if (inGame.empty()) return "saves: none (the save folder lies outside the game folder)\n";
  const std::string written = files.WritePlace(save);
  if (written == inGame) return "saves: " + ShownPath(ParentOf(inGame)) + "\n";
  return "saves: " + ParentOf(written) + " (the game folder cannot take files; saves in " +
         ShownPath(ParentOf(inGame)) + " still load)\n";
}

std::string Plural(size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

}  // namespace

// Reads the settings, loads or compiles the scenario, then gathers, sorts and counts the findings.
// Problems with the scenario become findings rather than a failed call, so the settings come back
// in every case.
Settings LintGameFiles(FileSystem& files, const ByteString& settingsFile,
                       const LintOptions& options,
                       const std::function<std::string(const ByteString&)>& scenarioFilePath,
                       LintReport& report, ScenarioProgram* compiled) {
  Settings settings;
  settings.settingsFile = settingsFile;
  ReadFolderSettings(files, settings);

  report = LintReport();
  // Kept apart because the result of LintProgram replaces report.findings below; put back in front
  // after the sort, so they head the list.
  std::vector<LintFinding> setup;
  auto gameError = [&](std::string message) {
    setup.push_back({ByteString(), 0, LintSeverity::Error, std::move(message)});
  };
  const ByteString& scenario = settings.scenarioPath;
  std::string shownScenario = "\"" + Cp932ToUtf8(scenario.view()) + "\"";
  // Stays as constructed when the scenario is missing; the steps below still run on it.
  ScenarioProgram program;
  bool folder = false;
  switch (files.Classify(scenario)) {
    case PathKind::Missing:
      gameError("the scenario folder " + shownScenario + " does not exist");
      break;
    case PathKind::File:
      if (!program.LoadCompiledFile(files, scenario)) {
        gameError("the precompiled scenario " + shownScenario + " cannot be read");
      }
      break;
    case PathKind::Folder:
      folder = true;
      program.CompileFolder(files, scenario, settings.scenarioExtension);
      break;
  }

  report.findings = LintProgram(program, files, settings.dataPath, options);
  // Must come before the sort and the count, so that the encoding warnings land among the other
  // findings of their file and are counted with them.
  if (folder) AddEncodingFindings(program, report);
  SortFindings(report.findings);
  report.findings.insert(report.findings.begin(), setup.begin(), setup.end());
  for (std::string_view fileKey : FileKeys(program.Labels())) {
    ByteString key(fileKey);
    if (!folder) {
      // A precompiled scenario has no source file on disk to point to, so the key itself is shown.
      report.filePaths[key] = Cp932ToUtf8(key.view());
      continue;
    }
    // The key is the file's path below the folder, lowercased and without the extension; the
    // look-up ignores case, so it finds the file as it is written on disk.
    ByteString path(scenario);
    // With the scenario folder "scn", the key "sub\start" and the extension ".txt", this makes
    // "scn\sub\start.txt".
    path.AppendByte('\\');
    path.Append(key);
    path.Append(settings.scenarioExtension);
    report.filePaths[key] = scenarioFilePath(path);
  }
  // Counted once the list is complete, setup errors included: RunLint takes its exit status from
  // report.errors.
  for (const LintFinding& finding : report.findings) {
    (finding.severity == LintSeverity::Error ? report.errors : report.warnings)++;
  }
  // Moved out last, since the file keys walked above are views into the program's labels. For a
  // precompiled or missing scenario, *compiled is left untouched.
  if (compiled && folder) *compiled = std::move(program);
  return settings;
}

// False, with error set, means that the game could not be found or entered. A game full of errors
// still returns true; its errors are in the report.
bool LintGame(const std::string& game, const LintOptions& options, LintReport& report,
              std::string& error, ScenarioProgram* compiled) {
  GameLocation location;
  if (!LocateGame(game, location, error)) return false;
  PosixFileSystem files;
  // Engine paths are relative to the game folder, so this comes before any of them is looked up.
  if (!files.SetWorkingDirectory(ByteString(location.folder.c_str()))) {
    error = "cannot enter the game folder " + location.folder;
    return false;
  }
  const Settings settings = LintGameFiles(
      files, location.settingsFile, options,
      [&](const ByteString& path) { return ShownPath(files.Resolve(path)); }, report, compiled);
  // Filled in after LintGameFiles, which starts by resetting the whole report.
  report.gamePath = ShownPath(location.folder);
  report.saves = DescribeSaves(location, settings.savePath);
  return true;
}

std::string ShownFile(const LintReport& report, const LintFinding& finding) {
  if (finding.file.empty()) return report.gamePath;
  auto path = report.filePaths.find(finding.file);
  return path != report.filePaths.end() ? path->second : Cp932ToUtf8(finding.file.view());
}

std::string FormatLintReport(const LintReport& report) {
  std::string out;
  for (const LintFinding& finding : report.findings) {
    out += ShownFile(report, finding);
    if (finding.line > 0) out += ":" + std::to_string(finding.line);
    out += finding.severity == LintSeverity::Error ? ": error: " : ": warning: ";
    out += finding.message;
    out += '\n';
  }
  out += Plural(report.errors, "error") + ", " + Plural(report.warnings, "warning") + "\n";
  return out;
}

// Exit status: 0 without errors (warnings alone do not count), 1 with at least one error, 2 when
// the arguments, the game or the output fail.
int RunLint(int argc, char** argv) {
  LintOptions options;
  bool verbose = false;
  bool json = false;
  const char* game = nullptr;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--unused") {
      options.unusedLabels = true;
    } else if (arg == "--format=json" || arg == "--format=text") {
      json = arg == "--format=json";
    } else if (!game && !arg.starts_with("--")) {
      game = argv[i];
    } else {
      // An unknown option or a second game clears the first one, so that the usage text below is
      // printed.
      game = nullptr;
      break;
    }
  }
  if (!game) {
    std::fprintf(stderr,
                 "usage: tsumugi-tool lint [--verbose] [--unused] [--format=text|json] GAME\n");
    return 2;
  }
  LintReport report;
  std::string error;
  if (!LintGame(game, options, report, error)) {
    std::fprintf(stderr, "lint: %s\n", error.c_str());
    return 2;
  }
  std::string text = json ? FormatLintJson(report) : FormatLintReport(report);
  // With JSON, --verbose adds nothing: each line of the output has to stay one object.
  if (verbose && !json) text = FormatEncodings(report) + report.saves + text;
  std::fwrite(text.data(), 1, text.size(), stdout);
  // Output is buffered, so a failed write, as on a full disk, may show only at the flush.
  if (std::fflush(stdout) != 0) return 2;
  return report.errors > 0 ? 1 : 0;
}

}  // namespace tsumugi
