// One step of every transition kind over the whole screen, against a full-screen copy: no
// step should cost more than the copy that the simplest kind does in one go.
//
// Each kind is measured at a step from the middle of its run (where the most strips, blocks or
// stages are drawing at once), redrawn on the same surfaces each iteration.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "gfx/compositing_kernels.h"
#include "gfx/surface.h"
#include "gfx/transition.h"

namespace {

using tsumugi::Rect;
using tsumugi::Surface;

struct Screens {
  Surface display;
  Surface back;
  Screens() {
    display.Create(640, 480);
    back.Create(640, 480);
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        display.Row(y)[x] = static_cast<uint16_t>((x ^ y) & 0x7FFF);
        back.Row(y)[x] = static_cast<uint16_t>((x * 31 + y) & 0x7FFF);
      }
    }
  }
};

Screens& SharedScreens() {
  static Screens screens;
  return screens;
}

void BM_FullScreenCopy(benchmark::State& state) {
  Screens& s = SharedScreens();
  for (auto _ : state) {
    s.display.Copy(0, 0, 640, 480, s.back, 0, 0);
    benchmark::DoNotOptimize(s.display.Pixels());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_FullScreenCopy)->Unit(benchmark::kMicrosecond);

void BM_TransitionStep(benchmark::State& state) {
  const int32_t kind = static_cast<int32_t>(state.range(0));
  // The middle of the run: the most work per step for the strip and block kinds; the first
  // step for the one-step kinds.
  const int32_t last = tsumugi::TransitionLastStep(kind);
  const int32_t step = last <= 1 ? last : (last + 1) / 2;
  Screens& s = SharedScreens();
  Rect area;
  for (auto _ : state) {
    tsumugi::TransitionStep(s.display, s.back, kind, step, area);
    benchmark::DoNotOptimize(area);
    benchmark::ClobberMemory();
  }
  state.SetLabel("step " + std::to_string(step));
}
BENCHMARK(BM_TransitionStep)->DenseRange(0, 15)->Arg(20)->Unit(benchmark::kMicrosecond);

// Kinds whose cost changes much along the run: every step of the run, on average.
void BM_TransitionWholeRun(benchmark::State& state) {
  const int32_t kind = static_cast<int32_t>(state.range(0));
  const int32_t last = tsumugi::TransitionLastStep(kind);
  Screens& s = SharedScreens();
  Rect area;
  for (auto _ : state) {
    for (int32_t step = 1; step <= last; ++step) {
      tsumugi::TransitionStep(s.display, s.back, kind, step, area);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * last);
  // Seconds per step (shown with an SI prefix: "u" is microseconds).
  state.counters["per_step"] =
      benchmark::Counter(static_cast<double>(state.iterations() * last),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TransitionWholeRun)
    ->Arg(6)
    ->Arg(7)
    ->Arg(8)
    ->Arg(10)
    ->Arg(11)
    ->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  tsumugi::SetCompositingPath(tsumugi::FastestCompositingPath());
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
