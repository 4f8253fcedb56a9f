// Start-up to the first presented frame of a small game: settings, compiling the scenario, the
// configuration script, the surfaces, the window and its first presentation. Headless, and with
// the real SDL window, which needs an X server (run the program under xvfb-run; without one the
// real case is skipped with an error).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "commands/engine.h"
#include "platform/common/game_folder.h"
#include "platform/common/png_cursor_decoder.h"
#include "platform/headless/headless_platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/steady_clock.h"
#include "platform/sdl/sdl_platform.h"

namespace {

using namespace tsumugi;
using Steady = std::chrono::steady_clock;

const ByteString kGame(TSUMUGI_SOURCE_DIR "/tests/games/control_flow/game");

// Notes when the first picture reached the window.
template <typename Backend>
class FirstFrame : public Backend {
 public:
  using Backend::Backend;
  void Present(const PixelView& image, const Rect& rect) override {
    Backend::Present(image, rect);
    if (!shown) {
      shown = true;
      at = Steady::now();
    }
  }
  bool shown = false;
  Steady::time_point at;
};

template <typename Backend>
double PlayToFirstFrame(Backend& backend, Clock& clock, Steady::time_point start) {
  PosixFileSystem files;
  PngCursorDecoder png;
  Platform platform;
  platform.files = &files;
  platform.clock = &clock;
  platform.dialogs = &backend;
  platform.video = &backend;
  platform.events = &backend;
  platform.pointer = &backend;
  platform.cursorPng = &png;
  auto engine = std::make_unique<Engine>(platform);
  engine->gameFolder = kGame;
  engine->settings.settingsFile = FindSettingsFile(files, kGame);
  RunApplication(*engine);
  if (!backend.shown) return -1;
  return std::chrono::duration<double>(backend.at - start).count();
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Steady::time_point start = Steady::now();
    FirstFrame<HeadlessPlatform> headless;
    double seconds = PlayToFirstFrame(headless, headless, start);
    if (seconds < 0) {
      state.SkipWithError("no frame was presented");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_WindowStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    // From before SDL starts: the library, the X connection, the window and its renderer.
    Steady::time_point start = Steady::now();
    SteadyClock clock;
    FirstFrame<SdlPlatform> sdl(1, clock);
    std::string error;
    if (!sdl.Init(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    double seconds = PlayToFirstFrame(sdl, clock, start);
    if (seconds < 0) {
      state.SkipWithError("no window (is there an X server? try xvfb-run)");
      break;
    }
    state.SetIterationTime(seconds);
  }
}
BENCHMARK(BM_WindowStartToFirstFrame)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

// One presentation in a window at twice the size: the whole picture, or one character's cell.
void BM_WindowPresent(benchmark::State& state) {
  SteadyClock clock;
  SdlPlatform sdl(2, clock);
  std::string error;
  if (!sdl.Init(error) || !sdl.CreateWindow(ByteString("ADV"), 640, 480)) {
    state.SkipWithError("no window (is there an X server? try xvfb-run)");
    return;
  }
  std::vector<uint16_t> picture(640 * 480);
  for (size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<uint16_t>(i * 2654435761u);
  const PixelView view{picture.data(), 640, 480, 640};
  const int32_t side = static_cast<int32_t>(state.range(0));
  for (auto _ : state) sdl.Present(view, {100, 100, 100 + side, 100 + std::min(side, 380)});
}
BENCHMARK(BM_WindowPresent)->Arg(24)->Arg(640)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
