// The real media backends on SDL's disk audio driver, which writes the mixed output to a file at
// the pace of a real device: a wave sound, an MP3 and the CD's tracks through the mixer, a movie
// with its pictures and sound, each with its end at the expected time.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "platform/ffmpeg/ffmpeg_movie_device.h"
#include "platform/message_queue.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/steady_clock.h"
#include "platform/sdl/sdl_audio_mixer.h"
#include "platform/sndfile/mixer_sound_device.h"
#include "platform/sndfile/mixer_wave_player.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;
using Ms = std::chrono::milliseconds;
using SteadyTime = std::chrono::steady_clock::time_point;

double MsBetween(SteadyTime a, SteadyTime b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// Root mean square of each 10 ms window of the disk driver's interleaved 16-bit stereo.
std::vector<double> WindowLevels(const fs::path& path, int rate) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  // Ten milliseconds of frames times two channels: at 48000 Hz that is 480 * 2 = 960 samples. An
  // unfilled window at the end is left out below.
  size_t window = static_cast<size_t>(rate / 100) * 2;
  std::vector<double> levels;
  for (size_t start = 0; start + window <= samples.size(); start += window) {
    double sum = 0;
    // The product and the sum are doubles: 960 samples near full scale add up to about 1e12, far
    // beyond a 32-bit integer.
    for (size_t i = start; i < start + window; ++i) sum += double(samples[i]) * samples[i];
    levels.push_back(std::sqrt(sum / static_cast<double>(window)));
  }
  return levels;
}

class RealMediaTest : public ::testing::Test {
 protected:
  // SDL reads the two variables when its audio starts, so they have to be set before Open. The
  // file is named after the running test, and a leftover of an earlier run is removed first.
  // `opened` is taken right after Open because it stands for window 0 of the output.
  void SetUp() override {
    output = fs::temp_directory_path() /
             (std::string("tsumugi_mci_") +
              ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".raw");
    fs::remove(output);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", output.c_str(), 1);
    mixer = std::make_unique<SdlAudioMixer>(SdlAudioMixer::Options{48000, 480});
    if (!mixer->Open()) GTEST_SKIP() << "SDL has no disk audio driver";
    opened = std::chrono::steady_clock::now();
    files.SetWorkingDirectory(ByteString(TSUMUGI_SOURCE_DIR "/tests/media_mci/data"));
  }
  void TearDown() override { fs::remove(output); }

  // Closes the device and returns the levels written, with the pace of the disk driver.
  std::vector<double> Finish() {
    // The rate has to be asked for before the mixer is destroyed, and the mixer destroyed before
    // the file is read, or the last samples could still be missing from it.
    int rate = mixer->DeviceRate();
    mixer.reset();
    closed = std::chrono::steady_clock::now();
    std::vector<double> levels = WindowLevels(output, rate);
    // Milliseconds of sound written per millisecond of real time: 95 windows in 1000 ms give 0.95.
    // WindowAt needs this value, so a test calls Finish before it.
    pace = static_cast<double>(levels.size()) * 10.0 / MsBetween(opened, closed);
    return levels;
  }
  // The window that plays `ms` after `from`.
  int WindowAt(SteadyTime from, double ms) const {
    // With a pace of 0.95, a sound started 200 ms after `opened` has its 290 ms point at (200 +
    // 290) * 0.95 / 10 = 46.55, so window 46.
    return static_cast<int>((MsBetween(opened, from) + ms) * pace / 10.0);
  }
  // Runs the device's main-thread work every millisecond until a notification arrives.
  bool WaitForNotification(MainThreadTask& task, Message& got, int limitMs) {
    // The limit counts rounds, and a round sleeps at least 1 ms, so the real wait may be longer
    // than `limitMs`. Messages other than the successful notification are taken off the queue and
    // dropped.
    for (int i = 0; i < limitMs; ++i) {
      task.RunOnMainThread(queue);
      while (queue.Take(got)) {
        if (got.id == MessageId::MciNotify && got.a == mci::kNotifySuccessful) return true;
      }
      std::this_thread::sleep_for(Ms(1));
    }
    return false;
  }
  // Runs the device's main-thread work only when it asks to be run, as the event pump does;
  // false when it stops asking before the notification came. `runs` counts its runs.
  bool SleepUntilNotification(MainThreadTask& task, Message& got, int limitMs, int& runs) {
    const SteadyTime start = std::chrono::steady_clock::now();
    // Here the limit is real time, checked between sleeps. `runs` starts at 1 so that a return
    // from inside the loop already counts the run just made.
    for (runs = 1; MsBetween(start, std::chrono::steady_clock::now()) < limitMs; ++runs) {
      task.RunOnMainThread(queue);
      while (queue.Take(got)) {
        if (got.id == MessageId::MciNotify && got.a == mci::kNotifySuccessful) return true;
      }
      uint32_t in = 0;
      if (!task.NextRun(clock.Now(), in)) return false;
      std::this_thread::sleep_for(Ms(in));
    }
    return false;
  }
  // The threshold of 300 is about 1% of 16-bit full scale, which tells sound from silence. Gives
  // -1 when no window is loud; a negative `from` counts as 0.
  static int FirstLoud(const std::vector<double>& levels, int from) {
    for (int w = std::max(from, 0); w < static_cast<int>(levels.size()); ++w) {
      if (levels[w] > 300) return w;
    }
    return -1;
  }
  static int LastLoud(const std::vector<double>& levels) {
    for (int w = static_cast<int>(levels.size()) - 1; w >= 0; --w) {
      if (levels[w] > 300) return w;
    }
    return -1;
  }

  fs::path output;
  std::unique_ptr<SdlAudioMixer> mixer;
  PosixFileSystem files;
  SteadyClock clock;
  MessageQueue queue;
  MediaDeviceIds ids;
  SteadyTime opened, closed;
  double pace = 1.0;
  static constexpr int kTolerance = 6;  // windows of 10 ms
};

TEST_F(RealMediaTest, AWaveSoundIsHeardAtItsTimeForItsLength) {
  SteadyTime played;
  {
    // The inner block ends the player before Finish destroys the mixer it points to. The first
    // sleep puts about 20 silent windows ahead of the sound, so its start can be told from the
    // start of the file.
    MixerWavePlayer wave(files, mixer.get(), clock);
    std::this_thread::sleep_for(Ms(200));
    played = std::chrono::steady_clock::now();
    ASSERT_TRUE(wave.PlayFile(ByteString("click.wav"), WaveMode::Once));
    std::this_thread::sleep_for(Ms(600));
    wave.RunOnMainThread(queue);
  }
  std::vector<double> levels = Finish();
  // A pace far from 1 means the disk driver did not keep real time, and the window numbers below
  // would say little.
  ASSERT_GT(pace, 0.8);
  ASSERT_LT(pace, 1.2);
  EXPECT_NEAR(FirstLoud(levels, 0), WindowAt(played, 0), kTolerance);
  EXPECT_NEAR(LastLoud(levels), WindowAt(played, 290), kTolerance);
}

TEST_F(RealMediaTest, ASynchronousWaveReturnsWhenItHasPlayed) {
  MixerWavePlayer wave(files, mixer.get(), clock);
  SteadyTime start = std::chrono::steady_clock::now();
  // PlayFile itself blocks here, with no RunOnMainThread call. The lower bound sits a little under
  // the sound's 290 ms; the upper one leaves room for a busy machine.
  ASSERT_TRUE(wave.PlayFile(ByteString("click.wav"), WaveMode::Synchronous));
  double took = MsBetween(start, std::chrono::steady_clock::now());
  EXPECT_GT(took, 250);
  EXPECT_LT(took, 1000);
  EXPECT_FALSE(wave.PlayFile(ByteString("missing.wav"), WaveMode::Synchronous));
}

TEST_F(RealMediaTest, AnMp3EndsWithANotificationAfterItsLength) {
  MixerSoundDevice mp3(MixerSoundDevice::Kind::SoundFile, files, mixer.get(), clock, ids);
  EXPECT_EQ(mp3.Open(ByteString("missing.mp3")), 0);
  int32_t id = mp3.Open(ByteString("TONE.MP3"));
  ASSERT_NE(id, 0);
  uint32_t length = 0;
  ASSERT_TRUE(mp3.Length(id, length));
  EXPECT_EQ(length, 1200u);
  SteadyTime played = std::chrono::steady_clock::now();
  ASSERT_TRUE(mp3.Play(id, 0, -1, true, false));
  Message got;
  ASSERT_TRUE(WaitForNotification(mp3, got, 3000));
  EXPECT_EQ(got.b, id);
  EXPECT_NEAR(MsBetween(played, std::chrono::steady_clock::now()), 1200, 150);
  std::this_thread::sleep_for(Ms(100));
  mp3.Close(id);
  std::vector<double> levels = Finish();
  EXPECT_NEAR(FirstLoud(levels, 0), WindowAt(played, 0), kTolerance);
  // 1200 ms fill windows 0 to 119 after the start, and the last of them begins at 1190 ms.
  EXPECT_NEAR(LastLoud(levels), WindowAt(played, 1190), kTolerance);
}

TEST_F(RealMediaTest, TheCdPlaysItsTracksOneAfterAnother) {
  // tests/media_mci/data holds track02.ogg (600 ms) and track03.wav (400 ms), no track 1.
  MixerSoundDevice cd(MixerSoundDevice::Kind::CdAudio, files, mixer.get(), clock, ids);
  int32_t id = cd.Open(ByteString());
  ASSERT_NE(id, 0);
  int32_t tracks = 0;
  uint32_t start3 = 0;
  ASSERT_TRUE(cd.TrackCount(id, tracks));
  // The count follows the highest track number, not the number of files. The absent track 1 takes
  // no time, so track 3 starts after track 2's 600 ms alone.
  EXPECT_EQ(tracks, 3);
  ASSERT_TRUE(cd.TrackPosition(id, 3, start3));
  EXPECT_EQ(start3, 600u);
  SteadyTime played = std::chrono::steady_clock::now();
  ASSERT_TRUE(cd.Play(id, 0, -1, true, false));
  Message got;
  ASSERT_TRUE(WaitForNotification(cd, got, 3000));
  EXPECT_NEAR(MsBetween(played, std::chrono::steady_clock::now()), 1000, 150);
  cd.Close(id);
  std::vector<double> levels = Finish();
  EXPECT_NEAR(FirstLoud(levels, 0), WindowAt(played, 0), kTolerance);
  EXPECT_NEAR(LastLoud(levels), WindowAt(played, 990), kTolerance);
}

TEST_F(RealMediaTest, DevicesAskToBeRunAtTheEndOfWhatTheyPlay) {
  // The MP3 (1200 ms) and the CD's two tracks (600 + 400 ms), each with its notification.
  MixerSoundDevice mp3(MixerSoundDevice::Kind::SoundFile, files, mixer.get(), clock, ids);
  MixerSoundDevice cd(MixerSoundDevice::Kind::CdAudio, files, mixer.get(), clock, ids);
  struct Case {
    MixerSoundDevice& device;
    const char* file;
    double length;
  } cases[] = {{mp3, "TONE.MP3", 1200}, {cd, "", 1000}};
  for (const Case& c : cases) {
    uint32_t in = 0;
    const int32_t id = c.device.Open(ByteString(c.file));
    ASSERT_NE(id, 0) << c.file;
    EXPECT_FALSE(c.device.NextRun(clock.Now(), in)) << c.file;  // nothing under way
    const SteadyTime played = std::chrono::steady_clock::now();
    ASSERT_TRUE(c.device.Play(id, 0, -1, true, false));
    Message got;
    int runs = 0;
    ASSERT_TRUE(SleepUntilNotification(c.device, got, 3000, runs)) << c.file;
    EXPECT_EQ(got.b, id);
    EXPECT_NEAR(MsBetween(played, std::chrono::steady_clock::now()), c.length, 150) << c.file;
    // Over 1200 ms, 60 runs would be one every 20 ms, while polling as WaitForNotification does
    // could take about a thousand.
    EXPECT_LT(runs, 60) << c.file;  // at the ends of the parts, not every few milliseconds
    EXPECT_FALSE(c.device.NextRun(clock.Now(), in)) << c.file;
    c.device.Close(id);
  }
  MixerWavePlayer wave(files, mixer.get(), clock);
  uint32_t in = 0;
  ASSERT_TRUE(wave.PlayFile(ByteString("click.wav"), WaveMode::Once));
  ASSERT_TRUE(wave.NextRun(clock.Now(), in));
  EXPECT_GT(in, 200u);  // the sound is 290 ms long
  // Waits 300 ms past the time asked for, so the sound should be over when its last run comes;
  // after that run nothing is due.
  std::this_thread::sleep_for(Ms(in + 300));
  wave.RunOnMainThread(queue);
  EXPECT_FALSE(wave.NextRun(clock.Now(), in));
}

// Stands in for the window: its calls report success, so the movie can attach without a real one.
// Present keeps the centre pixel and target rectangle of each picture in order of arrival.
class RecordingVideo : public Video {
 public:
  bool CreateWindow(const ByteString&, int32_t, int32_t) override { return true; }
  void DestroyWindow() override {}
  bool HasWindow() const override { return true; }
  bool SetTitle(const ByteString&) override { return true; }
  void Present(const PixelView& image, const Rect& rect) override {
    // The centre of a 640x480 picture, with `pitch` taken in elements of `pixels`. The picture
    // needs at least 241 rows for this to stay inside it.
    presented.push_back({image.pixels[240 * image.pitch + 320], rect});
  }
  FullScreenResult SetFullScreen(bool) override { return FullScreenResult::Done; }
  struct Shown {
    uint16_t middle;
    Rect rect;
  };
  std::vector<Shown> presented;
};

TEST_F(RealMediaTest, AMovieShowsItsPicturesAndSoundAndEnds) {
  RecordingVideo video;
  FfmpegMovieDevice movie(files, video, mixer.get(), clock, ids);
  int32_t id = movie.Open(ByteString("movie.avi"));
  ASSERT_NE(id, 0);
  ASSERT_TRUE(movie.AttachToWindow(id));
  ASSERT_TRUE(movie.FillClientArea(id));
  SteadyTime played = std::chrono::steady_clock::now();
  ASSERT_TRUE(movie.Play(id, 0, -1, true, false));
  Message got;
  ASSERT_TRUE(WaitForNotification(movie, got, 3000));
  EXPECT_NEAR(MsBetween(played, std::chrono::steady_clock::now()), 600, 150);
  ASSERT_GE(video.presented.size(), 4u);
  EXPECT_EQ(video.presented.front().rect, (Rect{0, 0, 640, 480}));
  // Pixels carry five bits a colour, red in bits 10 to 14 and blue in bits 0 to 4. Pure red is
  // 0x7C00 >> 10 = 31, and 28 leaves room for what lossy compression changes.
  EXPECT_GE(video.presented.front().middle >> 10, 28);  // red first
  EXPECT_GE(video.presented.back().middle & 0x1F, 28);  // blue at the end
  movie.Close(id);
  std::vector<double> levels = Finish();
  EXPECT_NEAR(FirstLoud(levels, 0), WindowAt(played, 0), kTolerance);
}

}  // namespace
}  // namespace tsumugi
