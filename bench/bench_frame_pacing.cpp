// The real event pump waiting for the main loop's deadlines: how late it hands control back
// (median and 99th percentile, in microseconds past the millisecond the deadline names) and the
// share of one CPU it takes while it waits, for the frame periods the engine uses (a click
// wait's 2 ms tick, text at 16 ms, a slow 100 ms character). Needs an X server: run it under
// xvfb-run; without one it stops with an error.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "platform/message_queue.h"
#include "platform/posix/steady_clock.h"
#include "platform/sdl/sdl_platform.h"

namespace {

using namespace tsumugi;
using Steady = std::chrono::steady_clock;

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_PumpUntilDeadline(benchmark::State& state) {
  const auto period = static_cast<uint32_t>(state.range(0));
  SteadyClock clock;
  SdlPlatform sdl(1, clock);
  std::string error;
  if (!sdl.Init(error) || !sdl.CreateWindow(ByteString("pacing"), 640, 480)) {
    state.SkipWithError("no window (run under xvfb-run)");
    return;
  }
  MessageQueue queue;
  auto dispatch = [&queue] {
    Message m;
    while (queue.Take(m)) {
    }
    return true;
  };
  std::vector<double> late;
  const double cpuBefore = CpuSeconds();
  const auto wallBefore = Steady::now();
  for (auto _ : state) {
    const uint32_t deadline = clock.Now() + period;
    sdl.PumpUntil(deadline, queue, dispatch);
    const auto now = Steady::now().time_since_epoch();
    const double us = std::chrono::duration<double, std::micro>(now).count();
    // The clock counts whole milliseconds in 32 bits; compare within that range.
    const double deadlineUs = static_cast<double>(deadline) * 1000.0;
    double lateness = std::fmod(us, 4294967296.0 * 1000.0) - deadlineUs;
    late.push_back(lateness);
  }
  const double wall = std::chrono::duration<double>(Steady::now() - wallBefore).count();
  std::sort(late.begin(), late.end());
  state.counters["late_p50_us"] = late[late.size() / 2];
  state.counters["late_p99_us"] = late[late.size() * 99 / 100];
  state.counters["cpu_percent"] = 100.0 * (CpuSeconds() - cpuBefore) / wall;
}
BENCHMARK(BM_PumpUntilDeadline)
    ->Arg(2)
    ->Arg(16)
    ->Arg(100)
    ->Iterations(200)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
