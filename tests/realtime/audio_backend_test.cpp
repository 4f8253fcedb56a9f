// The real sound backends: the steady-clock timer, the SDL mixer on SDL's disk audio driver
// (which writes the device's output to a file at the pace of a real device) and FluidSynth.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>
#include <vector>

#include "media/midi_player.h"
#include "media/smf_builder.h"
#include "platform/fluidsynth/fluid_synth_midi_out.h"
#include "platform/headless/recording_midi_out.h"
#include "platform/posix/steady_clock.h"
#include "platform/posix/steady_periodic_timer.h"
#include "platform/sdl/sdl_audio_mixer.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;

// Points SDL at its disk driver, writing to a fresh file for this test.
fs::path UseDiskAudio(const char* name) {
  // The process id keeps runs of several builds at once apart.
  fs::path path = fs::temp_directory_path() /
                  (std::string("tsumugi_") + name + "_" + std::to_string(getpid()) + ".raw");
  fs::remove(path);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  return path;
}

std::vector<int16_t> ReadSamples(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

using SteadyTime = std::chrono::steady_clock::time_point;
double MsBetween(SteadyTime a, SteadyTime b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Root mean square of each 10 ms window of interleaved stereo.
std::vector<double> WindowLevels(const std::vector<int16_t>& samples, int rate) {
  size_t window = static_cast<size_t>(rate / 100) * 2;
  std::vector<double> levels;
  for (size_t start = 0; start + window <= samples.size(); start += window) {
    double sum = 0;
    for (size_t i = start; i < start + window; ++i)
      sum += static_cast<double>(samples[i]) * samples[i];
    levels.push_back(std::sqrt(sum / static_cast<double>(window)));
  }
  return levels;
}

struct CallLog {
  std::atomic<int> calls{0};
  std::atomic<bool> inside{false};
  std::mutex mutex;
  std::vector<uint32_t> ids;  // of every call
  int stopAfter = 0;          // > 0: the callback kills its own timer on that call
  int restartAfter = 0;       // > 0: the callback starts a new timer on that call
  std::atomic<uint32_t> restartedId{0};
  PeriodicTimer* timer = nullptr;
  Ms callLength{0};

  static void Call(void* context, uint32_t id) {
    auto* log = static_cast<CallLog*>(context);
    log->inside = true;
    {
      std::lock_guard<std::mutex> lock(log->mutex);
      log->ids.push_back(id);
    }
    int n = ++log->calls;
    if (log->callLength.count() > 0) std::this_thread::sleep_for(log->callLength);
    if (n == log->stopAfter) log->timer->Kill(id);
    if (n == log->restartAfter) log->restartedId = log->timer->Start(1, &CallLog::Call, log);
    log->inside = false;
  }
  std::vector<uint32_t> Ids() {
    std::lock_guard<std::mutex> lock(mutex);
    return ids;
  }
};

TEST(SteadyPeriodicTimerTest, CallsEveryMillisecondUntilKilled) {
  SteadyPeriodicTimer timer;
  CallLog log;
  log.timer = &timer;
  uint32_t id = timer.Start(1, &CallLog::Call, &log);
  ASSERT_NE(id, 0u);
  std::this_thread::sleep_for(Ms(100));
  timer.Kill(id);
  int calls = log.calls;
  EXPECT_GT(calls, 20);  // about 100; a loaded machine may lose some
  EXPECT_LE(calls, 101);
  std::this_thread::sleep_for(Ms(20));
  EXPECT_EQ(log.calls, calls);
  EXPECT_EQ(log.Ids(), std::vector<uint32_t>(static_cast<size_t>(calls), id));
}

TEST(SteadyPeriodicTimerTest, KillWaitsForACallInProgress) {
  SteadyPeriodicTimer timer;
  CallLog log;
  log.timer = &timer;
  log.callLength = Ms(30);
  uint32_t id = timer.Start(1, &CallLog::Call, &log);
  while (!log.inside) std::this_thread::yield();
  timer.Kill(id);
  EXPECT_FALSE(log.inside);
  int calls = log.calls;
  std::this_thread::sleep_for(Ms(50));
  EXPECT_EQ(log.calls, calls);
}

TEST(SteadyPeriodicTimerTest, TheCallbackMayRestartOrKillItsOwnTimer) {
  SteadyPeriodicTimer timer;
  CallLog log;
  log.timer = &timer;
  log.restartAfter = 3;
  log.stopAfter = 6;
  uint32_t first = timer.Start(1, &CallLog::Call, &log);
  std::this_thread::sleep_for(Ms(100));
  uint32_t second = log.restartedId;
  EXPECT_NE(second, first);
  EXPECT_EQ(log.Ids(), (std::vector<uint32_t>{first, first, first, second, second, second}));
}

TEST(MidiPlayerRealTimerTest, StopAlwaysWinsOverTheTimerThread) {
  // A dense song that loops every 30 ms, so that stops land in ticks, in loop restarts and in
  // lead-ins. After each Stop nothing more may reach the device.
  test::SmfTrack t;
  t.Tempo(0, 1000000);
  for (int i = 0; i < 10; ++i)
    t.Event(i == 0 ? 0 : 1, {0x90, 0x3C, 0x64}).Event(0, {0x80, 0x3C, 0});
  t.Text(0, 0x06, "L").Event(0, {0xB0, 0x07, 0x64}).End(1);
  std::vector<uint8_t> smf = test::BuildSmf(1000, {t});
  SteadyClock clock;
  SteadyPeriodicTimer timer;
  RecordingMidiOut out(clock);
  out.SetKeepLines(true);
  MidiPlayer player(out, timer, clock);
  for (int round = 0; round < 40; ++round) {
    if (round % 10 == 0) {
      ASSERT_TRUE(player.Load(smf.data(), smf.size()));
    }
    player.SetLoop(round % 3 != 0);
    ASSERT_TRUE(player.Play());
    std::this_thread::sleep_for(std::chrono::microseconds(100 + 4000 * (round % 9)));
    player.Stop();
    EXPECT_FALSE(out.isOpen());
    size_t sent = out.lines().size();
    std::this_thread::sleep_for(Ms(3));
    EXPECT_EQ(out.lines().size(), sent) << "round " << round;
  }
}

// A constant level at a chosen format.
class ConstantSource : public AudioSource {
 public:
  ConstantSource(AudioFormat format, float level) : format_(format), level_(level) {}
  AudioFormat Format() const override { return format_; }
  size_t Read(void* out, size_t frames) override {
    size_t n = frames * static_cast<size_t>(format_.channels);
    if (format_.sample == SampleType::Float32) {
      std::fill_n(static_cast<float*>(out), n, level_);
    } else {
      std::fill_n(static_cast<int16_t*>(out), n, static_cast<int16_t>(level_ * 32767));
    }
    return frames;
  }

 private:
  AudioFormat format_;
  float level_;
};

TEST(SdlAudioMixerTest, SourcesAreResampledAndTheSumSaturates) {
  fs::path file = UseDiskAudio("mixer");
  int rate = 0;
  {
    SdlAudioMixer mixer(SdlAudioMixer::Options{48000, 480});
    if (!mixer.Open()) GTEST_SKIP() << "SDL has no disk audio driver";
    rate = mixer.DeviceRate();
    // Mono 16-bit at 22050 Hz goes through the resampler; float stereo at the device rate is
    // read directly.
    ConstantSource quiet({22050, 1, SampleType::Int16}, 0.25f);
    ConstantSource loud({rate, 2, SampleType::Float32}, 0.7f);
    ConstantSource loud2({rate, 2, SampleType::Float32}, 0.7f);
    ASSERT_TRUE(mixer.AddSource(&quiet));
    std::this_thread::sleep_for(Ms(200));
    ASSERT_TRUE(mixer.AddSource(&loud));
    ASSERT_TRUE(mixer.AddSource(&loud2));
    std::this_thread::sleep_for(Ms(200));
    mixer.RemoveSource(&loud);
    mixer.RemoveSource(&loud2);
    mixer.RemoveSource(&quiet);
    std::this_thread::sleep_for(Ms(100));
  }
  std::vector<int16_t> samples = ReadSamples(file);
  fs::remove(file);
  ASSERT_GT(samples.size(), static_cast<size_t>(rate) / 2);
  // Every sample is one of: the quiet source alone, the saturated sum, or silence before the
  // first and after the last source. A wrapped sum would show as a large negative value.
  size_t quietCount = 0, fullCount = 0, other = 0;
  for (int16_t s : samples) {
    if (std::abs(s - 8191) <= 40) {  // the resampler passes a level within 0.5%
      ++quietCount;
    } else if (s == 32767) {
      ++fullCount;
    } else if (s != 0) {
      ++other;
    }
  }
  EXPECT_GT(quietCount, static_cast<size_t>(rate) / 5);  // well over 100 ms of it
  EXPECT_GT(fullCount, static_cast<size_t>(rate) / 5);
  EXPECT_LT(other, 200u);  // the resampler's ramp at the start
}

TEST(FluidSynthMidiOutTest, APieceSoundsThroughTheMixerAtItsTimes) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the synthesizer cannot keep real time under AddressSanitizer";
#endif
  if (FluidSynthMidiOut::FindSoundFont("").empty()) GTEST_SKIP() << "no General MIDI SoundFont";
  fs::path file = UseDiskAudio("fluidsynth");
  int rate = 0;
  SteadyTime opened, played, closed;
  {
    SdlAudioMixer mixer(SdlAudioMixer::Options{48000, 480});
    if (!mixer.Open()) GTEST_SKIP() << "SDL has no disk audio driver";
    opened = std::chrono::steady_clock::now();
    rate = mixer.DeviceRate();
    FluidSynthMidiOut synth(mixer, "");
    SteadyClock clock;
    SteadyPeriodicTimer timer;
    MidiPlayer player(synth, timer, clock);
    // One tick per millisecond: a short note at 0, another at 800, the end at 1000.
    test::SmfTrack t;
    t.Tempo(0, 1000000)
        .Event(0, {0x90, 0x3C, 0x7F})
        .Event(100, {0x80, 0x3C, 0})
        .Event(700, {0x90, 0x48, 0x7F})
        .Event(100, {0x80, 0x48, 0})
        .End(100);
    std::vector<uint8_t> smf = test::BuildSmf(1000, {t});
    ASSERT_TRUE(player.Load(smf.data(), smf.size()));
    player.SetLoop(false);
    std::this_thread::sleep_for(Ms(200));
    played = std::chrono::steady_clock::now();
    ASSERT_TRUE(player.Play());
    std::this_thread::sleep_for(Ms(1400));
    EXPECT_FALSE(player.isPlaying());
  }
  closed = std::chrono::steady_clock::now();
  std::vector<double> levels = WindowLevels(ReadSamples(file), rate);
  fs::remove(file);

  // The disk driver runs close to, not exactly at, real time: scale wall times by its pace.
  double pace = static_cast<double>(levels.size()) * 10.0 / MsBetween(opened, closed);
  ASSERT_GT(pace, 0.8);
  ASSERT_LT(pace, 1.2);
  auto windowAt = [&](double msAfterPlay) {
    return static_cast<int>((MsBetween(opened, played) + msAfterPlay) * pace / 10.0);
  };
  const int first = windowAt(100), second = windowAt(900), end = windowAt(1100);
  ASSERT_LT(static_cast<size_t>(end + 10), levels.size());
  const int tolerance = 5;  // windows of 10 ms

  int onset = -1;
  for (int w = 0; w < static_cast<int>(levels.size()) && onset < 0; ++w) {
    if (levels[w] > 100) onset = w;
  }
  EXPECT_NEAR(onset, first, tolerance);
  int rise = -1;  // the second note: the level jumps well above the first note's tail
  for (int w = first + 30; w < end && rise < 0; ++w) {
    if (levels[w] > 100 && levels[w] > 4 * levels[w - 1]) rise = w;
  }
  EXPECT_NEAR(rise, second, tolerance);
  for (int w = end + tolerance; w < static_cast<int>(levels.size()); ++w) {
    EXPECT_LT(levels[w], 20) << "still sounding at window " << w;
  }
}

}  // namespace
}  // namespace tsumugi
