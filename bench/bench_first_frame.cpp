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
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless/headless_bundle.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/steady_clock.h"
#include "platform/sdl/sdl_bundle.h"
#include "platform/sdl/sdl_platform.h"

namespace {

using namespace tsumugi;
using Steady = std::chrono::steady_clock;

const ByteString kGame(TSUMUGI_SOURCE_DIR "/tests/games/control_flow/game");

// One rasterizer for every round: its start-up is not the game's.
FreeTypeFontRasterizer& Fonts() {
  static FreeTypeFontRasterizer fonts;
  return fonts;
}

HostOptions Host(PosixFileSystem& files) {
  HostOptions host;
  host.files = &files;
  host.fonts = &Fonts();
  return host;
}

// The backend's window, noting when the first picture reached it.
class FirstFrame : public Video {
 public:
  explicit FirstFrame(Video& window) : window_(window) {}
  bool CreateWindow(const ByteString& title, int32_t width, int32_t height) override {
    return window_.CreateWindow(title, width, height);
  }
  void DestroyWindow() override { window_.DestroyWindow(); }
  bool HasWindow() const override { return window_.HasWindow(); }
  bool SetTitle(const ByteString& title) override { return window_.SetTitle(title); }
  void Present(const PixelView& image, const Rect& rect) override {
    window_.Present(image, rect);
    if (!shown) {
      shown = true;
      at = Steady::now();
    }
  }
  FullScreenResult SetFullScreen(bool on) override { return window_.SetFullScreen(on); }
  void Raise() override { window_.Raise(); }

  bool shown = false;
  Steady::time_point at;

 private:
  Video& window_;
};

// Seconds from `start` to the first presented frame; negative when none came.
double PlayToFirstFrame(PlatformBundle& bundle, PosixFileSystem& files, Steady::time_point start) {
  FirstFrame window(*bundle.Services().video);
  bundle.Services().video = &window;
  auto engine = std::make_unique<Engine>(bundle.Services());
  engine->gameFolder = kGame;
  engine->settings.settingsFile = FindSettingsFile(files, kGame);
  RunApplication(*engine);
  engine.reset();
  if (!window.shown) return -1;
  return std::chrono::duration<double>(window.at - start).count();
}

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Steady::time_point start = Steady::now();
    PosixFileSystem files;
    HeadlessOptions options;
    options.host = Host(files);
    HeadlessBundle headless(options);
    double seconds = PlayToFirstFrame(headless, files, start);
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
    PosixFileSystem files;
    SdlOptions options;
    options.host = Host(files);
    options.scale = 1;
    SdlBundle sdl(options);
    std::string error;
    if (!sdl.Start(error)) {
      state.SkipWithError(error.c_str());
      break;
    }
    double seconds = PlayToFirstFrame(sdl, files, start);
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
