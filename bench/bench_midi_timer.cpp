// The MIDI player on the real 1 ms timer: how far each message's send time lies from the song's
// ideal schedule (median, 99th percentile and worst, goal: under 1.5 ms at the 99th), and the
// share of one CPU the timer thread takes while a song plays; idle and with every core busy, beside
// a plain clock_nanosleep loop in the same run.
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "media/midi_player.h"
#include "platform/posix/steady_clock.h"
#include "platform/posix/steady_periodic_timer.h"

namespace {

using namespace tsumugi;
using Steady = std::chrono::steady_clock;

// Notes the send time of every short message.
class StampingMidiOut : public MidiOut {
 public:
  explicit StampingMidiOut(size_t capacity) : stamps_(capacity) {}
  bool Open(int32_t) override { return true; }
  void Reset() override {}
  void Close() override {}
  bool ShortMessage(uint32_t) override {
    size_t i = count_.fetch_add(1);
    if (i < stamps_.size()) stamps_[i] = Steady::now();
    return true;
  }
  bool LongMessage(const uint8_t*, size_t) override { return true; }
  size_t count() const { return std::min(count_.load(), stamps_.size()); }
  Steady::time_point stamp(size_t i) const { return stamps_[i]; }

 private:
  std::vector<Steady::time_point> stamps_;
  std::atomic<size_t> count_{0};
};

void VarLen(std::vector<uint8_t>& out, uint32_t value) {
  uint8_t groups[5];
  int n = 0;
  do {
    groups[n++] = value & 0x7F;
    value >>= 7;
  } while (value != 0);
  while (n > 1) out.push_back(groups[--n] | 0x80);
  out.push_back(groups[0]);
}

// One track at 480 ticks per quarter and 500000 us (1.04 ms a tick): a message every 7 ticks,
// so that due times fall anywhere within the millisecond. Returns the file and each message's
// tick.
std::vector<uint8_t> MakeSong(int messages, std::vector<uint32_t>& ticks) {
  std::vector<uint8_t> track;
  for (int i = 0; i < messages; ++i) {
    VarLen(track, i == 0 ? 0 : 7);
    track.insert(track.end(), {static_cast<uint8_t>(i % 2 ? 0x80 : 0x90), 0x3C, 0x64});
    ticks.push_back(static_cast<uint32_t>(i) * 7);
  }
  track.insert(track.end(), {0x00, 0xFF, 0x2F, 0x00});
  std::vector<uint8_t> file = {'M', 'T', 'h', 'd',  0,    0,   0,   6,   0,
                               0,   0,   1,   0x01, 0xE0, 'M', 'T', 'r', 'k'};
  uint32_t size = static_cast<uint32_t>(track.size());
  for (int shift = 24; shift >= 0; shift -= 8) file.push_back(static_cast<uint8_t>(size >> shift));
  file.insert(file.end(), track.begin(), track.end());
  return file;
}

double ProcessCpuSeconds() {
  timespec ts;
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Every core kept busy with ordinary work for as long as it lives.
class BusyCores {
 public:
  explicit BusyCores(bool on) {
    if (!on) return;
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i) {
      threads_.emplace_back([this] {
        volatile uint64_t x = 0;
        while (!stop_.load(std::memory_order_relaxed)) x = x + 1;
      });
    }
  }
  ~BusyCores() {
    stop_ = true;
    for (std::thread& t : threads_) t.join();
  }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> threads_;
};

void ReportErrors(benchmark::State& state, std::vector<double>& errors) {
  std::sort(errors.begin(), errors.end());
  auto at = [&](double q) {
    return errors.empty() ? 0.0
                          : errors[static_cast<size_t>(q * static_cast<double>(errors.size() - 1))];
  };
  state.counters["median_error_ms"] = at(0.5);
  state.counters["p99_error_ms"] = at(0.99);
  state.counters["max_error_ms"] = errors.empty() ? 0.0 : errors.back();
}

// The yardstick: a plain thread sleeping with clock_nanosleep to each millisecond boundary for 3
// seconds, at its ordinary priority; its lateness is the error. range(0): every core busy.
void BM_PlainNanosleepLoop(benchmark::State& state) {
  BusyCores busy(state.range(0) != 0);
  std::vector<double> errors;
  for (auto _ : state) {
    std::thread sleeper([&errors] {
      timespec next{};
      clock_gettime(CLOCK_MONOTONIC, &next);
      for (int i = 0; i < 3000; ++i) {
        next.tv_nsec += 1000000;
        if (next.tv_nsec >= 1000000000) {
          next.tv_nsec -= 1000000000;
          ++next.tv_sec;
        }
        clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &next, nullptr);
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        errors.push_back(static_cast<double>(now.tv_sec - next.tv_sec) * 1e3 +
                         static_cast<double>(now.tv_nsec - next.tv_nsec) * 1e-6);
      }
    });
    sleeper.join();
  }
  ReportErrors(state, errors);
  state.SetLabel(state.range(0) ? "every core busy" : "idle");
}
BENCHMARK(BM_PlainNanosleepLoop)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// range(0): messages; range(1): every core busy.
void BM_MidiTimerSchedule(benchmark::State& state) {
  BusyCores busy(state.range(1) != 0);
  const int messages = static_cast<int>(state.range(0));
  std::vector<uint32_t> ticks;
  std::vector<uint8_t> song = MakeSong(messages, ticks);
  const double msPerTick = 500000.0 / 480.0 / 1000.0;
  std::vector<double> errors;
  double cpu = 0, wall = 0;

  for (auto _ : state) {
    SteadyClock clock;
    SteadyPeriodicTimer timer;
    StampingMidiOut out(static_cast<size_t>(messages) + 64);
    MidiPlayer player(out, timer, clock);
    player.Load(song.data(), song.size());
    player.SetLoop(false);
    double cpuStart = ProcessCpuSeconds();
    Steady::time_point played = Steady::now();
    player.Play();
    while (player.isPlaying()) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    Steady::time_point ended = Steady::now();
    cpu += ProcessCpuSeconds() - cpuStart;
    double seconds = std::chrono::duration<double>(ended - played).count();
    wall += seconds;
    state.SetIterationTime(seconds);

    // The song's messages come first; the 16 volume messages of the stop follow.
    for (size_t i = 0; i < ticks.size() && i < out.count(); ++i) {
      double ideal = 100.0 + ticks[i] * msPerTick;
      double actual = std::chrono::duration<double, std::milli>(out.stamp(i) - played).count();
      errors.push_back(std::fabs(actual - ideal));
    }
  }

  ReportErrors(state, errors);
  state.SetLabel(state.range(1) ? "every core busy" : "idle");
  state.counters["timer_cpu_percent"] = wall > 0 ? 100.0 * cpu / wall : 0.0;
}
// About 3 and 10 seconds of music.
BENCHMARK(BM_MidiTimerSchedule)
    ->Args({400, 0})
    ->Args({1300, 0})
    ->Args({1300, 1})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Building a sequence: all parsing and allocation happen here, never on the timer thread.
void BM_MidiSequenceBuild(benchmark::State& state) {
  std::vector<uint32_t> ticks;
  std::vector<uint8_t> song = MakeSong(static_cast<int>(state.range(0)), ticks);
  for (auto _ : state) {
    MidiSequence seq;
    benchmark::DoNotOptimize(seq.Build(song.data(), song.size()));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(song.size()));
}
BENCHMARK(BM_MidiSequenceBuild)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
