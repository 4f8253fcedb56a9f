// Start-up of a small game, headless: settings, compiling the scenario folder, the
// configuration script, the surfaces and the first ticks up to the game's end.
#include <benchmark/benchmark.h>

#include <memory>

#include "app/main_loop.h"
#include "commands/engine.h"
#include "platform/common/game_folder.h"
#include "platform/headless/headless_platform.h"
#include "platform/posix/posix_file_system.h"

namespace {

using namespace tsumugi;

void BM_HeadlessGameStartToEnd(benchmark::State& state) {
  const ByteString folder(TSUMUGI_SOURCE_DIR "/tests/games/control_flow/game");
  for (auto _ : state) {
    PosixFileSystem files;
    HeadlessPlatform headless;
    Platform platform;
    platform.files = &files;
    platform.clock = &headless;
    platform.dialogs = &headless;
    platform.video = &headless;
    platform.events = &headless;
    platform.pointer = &headless;
    auto engine = std::make_unique<Engine>(platform);
    engine->gameFolder = folder;
    engine->settings.settingsFile = FindSettingsFile(files, folder);
    int status = RunApplication(*engine);
    benchmark::DoNotOptimize(status);
  }
}
BENCHMARK(BM_HeadlessGameStartToEnd)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
