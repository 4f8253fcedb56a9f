// tsumugi-tool lint on a whole game folder held in one input (see game_files.h): its settings
// file, configuration script, scenario files in any encoding or a precompiled scenario, and
// media names. Every game gets its report, as text and as JSON; nothing else may happen.
#include <cstddef>
#include <cstdint>
#include <string>

#include "base/text_encoding.h"
#include "lint.h"
#include "support/game_files.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 16384) return 0;
  tsumugi::testing::MemoryFileSystem files;
  tsumugi::fuzzing::AddGameFiles(files, data, size, "game.ini");
  tsumugi::LintOptions options;
  options.unusedLabels = true;
  tsumugi::LintReport report;
  tsumugi::LintGameFiles(
      files, "game.ini", options,
      [](const tsumugi::ByteString& path) { return tsumugi::Cp932ToUtf8(path.view()); }, report);
  report.gamePath = "game";
  tsumugi::FormatLintReport(report);
  tsumugi::FormatLintJson(report);
  return 0;
}
