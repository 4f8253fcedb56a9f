// Work that must not grow faster than the script that asks for it: a jump by line count into a
// file far from its start (what every `.sub` return does), and one more character in a window
// whose earlier lines were never cleared. Each runs at 10x and 100x the smallest size; the time
// per operation should stay flat.
#include <benchmark/benchmark.h>

#include <string>

#include "gfx/surface.h"
#include "platform/freetype/freetype_fonts.h"
#include "script/scenario_program.h"
#include "text/message_window.h"

namespace {

using namespace tsumugi;

// A return to the caller's line near the end of a file of `lines` lines.
void BM_JumpToLineFarIntoFile(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  std::string source;
  for (int32_t i = 0; i < lines; ++i) source += (i % 8 == 0) ? ".gosub sub\n" : "text line\n";
  ScenarioProgram program;
  program.CompileFile("start", reinterpret_cast<const uint8_t*>(source.data()), source.size());
  int32_t target = lines - 2;
  for (auto _ : state) {
    if (!program.JumpToLine("start", target)) state.SkipWithError("jump refused");
    benchmark::DoNotOptimize(program.ReadPosition());
    target = target == lines - 2 ? lines - 3 : lines - 2;
  }
}
BENCHMARK(BM_JumpToLineFarIntoFile)->Arg(10'000)->Arg(100'000)->Arg(1'000'000);

FreeTypeFontRasterizer& Fonts() {
  static FreeTypeFontRasterizer fonts;
  return fonts;
}

// One character drawn and presented, and the text rect read as the display does, after `lines`
// lines that ran on below the window uncleared.
void BM_CharacterAfterUnclearedLines(benchmark::State& state) {
  const auto lines = static_cast<int32_t>(state.range(0));
  Surface display;
  display.Create(640, 480);
  MessageWindow window;
  window.SetFontRasterizer(&Fonts());
  window.Init(&display, 600, 640, 480, 1);
  for (int32_t i = 0; i < lines; ++i) window.DrawText("ab\n", false);
  window.MoveTo(0, 0);
  for (auto _ : state) {
    window.DrawText("a", true);
    benchmark::DoNotOptimize(window.TextRect());
  }
}
BENCHMARK(BM_CharacterAfterUnclearedLines)
    ->Arg(1'000)
    ->Arg(10'000)
    ->Arg(100'000)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
