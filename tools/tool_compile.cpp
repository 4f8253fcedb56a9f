// compile [--force] GAME OUT: what the engine would compile from the game's scenario folder,
// written as one precompiled program file that the settings can name instead of the folder. The
// game is linted first: a game with an error is not written unless --force is given.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/byte_buffer.h"
#include "base/sjis.h"
#include "base/text_encoding.h"
#include "lint.h"
#include "platform/posix/game_location.h"
#include "platform/posix/posix_file_system.h"
#include "script/scenario_program.h"
#include "script/settings.h"
#include "tool_commands.h"

namespace tsumugi {

namespace {

// A program that lint finds an error in would misbehave where it runs: its findings are printed
// and, unless forced, nothing is written. The program lint compiled is kept in `program`.
bool LintBeforeCompiling(const char* game, bool force, ScenarioProgram& program) {
  LintReport report;
  std::string error;
  if (!LintGame(game, LintOptions(), report, error, &program)) {
    return true;  // the compile reports what is missing
  }
  if (report.errors == 0) return true;
  std::string text = FormatLintReport(report);
  std::fwrite(text.data(), 1, text.size(), stderr);
  if (force) {
    std::fprintf(stderr, "compile: compiling all the same (--force)\n");
    return true;
  }
  std::fprintf(stderr, "compile: nothing written; fix the errors or give --force\n");
  return false;
}

}  // namespace

int RunCompile(int argc, char** argv) {
  bool force = argc > 1 && std::string_view(argv[1]) == "--force";
  if (force) {
    --argc;
    ++argv;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: tsumugi-tool compile [--force] GAME OUT\n");
    return 1;
  }
  GameLocation game;
  std::string error;
  if (!LocateGame(argv[1], game, error)) {
    std::fprintf(stderr, "compile: %s\n", error.c_str());
    return 1;
  }
  ScenarioProgram program;
  if (!LintBeforeCompiling(argv[1], force, program)) return 1;
  PosixFileSystem files;
  if (!files.SetWorkingDirectory(ByteString(game.folder.c_str()))) {
    std::fprintf(stderr, "compile: cannot enter the game folder %s\n", game.folder.c_str());
    return 1;
  }
  Settings settings;
  settings.settingsFile = game.settingsFile;
  ReadFolderSettings(files, settings);
  const ByteString& folder = settings.scenarioPath;
  const ByteString& extension = settings.scenarioExtension;
  std::string shownFolder = Cp932ToUtf8(folder.view());
  switch (files.Classify(folder)) {
    case PathKind::Missing:
      std::fprintf(stderr, "compile: scenario folder %s not found in %s\n", shownFolder.c_str(),
                   game.folder.c_str());
      return 1;
    case PathKind::File:
      std::fprintf(stderr, "compile: the scenario path %s is already a precompiled file\n",
                   shownFolder.c_str());
      return 1;
    case PathKind::Folder:
      break;
  }

  // Lint compiled the same folder with the same settings; an empty program is compiled anew.
  if (program.Labels().empty()) program.CompileFolder(files, folder, extension);
  size_t fileCount = 0;
  for (const auto& [key, entry] : program.Labels()) {
    if (!FindFirstByte(key.c_str(), ':')) ++fileCount;  // labels are "file:label"
  }
  if (fileCount == 0) {
    std::fprintf(stderr, "compile: no scenario files (*%s) in %s\n",
                 Cp932ToUtf8(extension.view()).c_str(), shownFolder.c_str());
    return 1;
  }

  ByteBuffer index;
  program.WriteCompiledIndex(index);
  // A compile that fails half-way leaves the program written before it as it was.
  if (!WriteHostFileAtomically(argv[2], {FilePiece{index.data(), index.size()},
                                         FilePiece{program.Code().data(), program.Code().size()}})) {
    std::fprintf(stderr, "compile: cannot write %s\n", argv[2]);
    return 1;
  }
  std::printf("compiled %zu files, %zu labels, %zu bytes of code into %s\n", fileCount,
              program.Labels().size() - fileCount, program.Code().size(), argv[2]);
  return 0;
}

}  // namespace tsumugi
