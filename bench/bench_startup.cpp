// Start-up of a small game, headless: settings, compiling the scenario folder, the
// configuration script, the surfaces and the first ticks up to the game's end.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/main_loop.h"
#include "commands/engine.h"
#include "platform/common/game_folder.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless/headless_bundle.h"
#include "platform/posix/posix_file_system.h"

namespace {

using namespace tsumugi;

// One rasterizer for every round: its start-up is not the game's.
FreeTypeFontRasterizer& Fonts() {
  static FreeTypeFontRasterizer fonts;
  return fonts;
}

void BM_HeadlessGameStartToEnd(benchmark::State& state) {
  const ByteString folder(TSUMUGI_SOURCE_DIR "/tests/games/control_flow/game");
  for (auto _ : state) {
    PosixFileSystem files;
    HeadlessOptions options;
    options.host.files = &files;
    options.host.fonts = &Fonts();
    HeadlessBundle bundle(options);
    auto engine = std::make_unique<Engine>(bundle.Services());
    engine->gameFolder = folder;
    engine->settings.settingsFile = FindSettingsFile(files, folder);
    int status = RunApplication(*engine);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_HeadlessGameStartToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
