// The real movie device: FFmpeg decodes on the main thread, between the engine's messages,
// a few pictures ahead; each picture is shown over the whole client area when its time on the
// clock has come, and the sound goes to the mixer through a buffer the audio thread drains.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/audio.h"
#include "platform/common/movie_device_base.h"
#include "platform/ffmpeg/movie_decoder.h"

namespace tsumugi {

// A movie's sound on its way from the decoder (main thread) to the mixer (audio thread).
class MovieSound : public AudioSource {
 public:
  explicit MovieSound(AudioFormat format) : format_(format) {}
  AudioFormat Format() const override { return format_; }
  size_t Read(void* out, size_t frames) override;
  void Push(const float* samples, size_t frames);
  size_t BufferedFrames();

 private:
  AudioFormat format_;
  std::mutex mutex_;
  std::deque<float> samples_;
};

class FfmpegMovieDevice : public MovieDeviceBase {
 public:
  // `mixer` may be null: the movie plays without sound.
  FfmpegMovieDevice(FileSystem& files, Video& video, AudioMixer* mixer, Clock& clock,
                    MediaDeviceIds& ids);
  ~FfmpegMovieDevice() override { CloseAll(); }

  int32_t Open(const ByteString& path) override;

 private:
  struct Picture {
    uint32_t time = 0;
    std::vector<uint16_t> pixels;
  };
  struct Playback : Device {
    std::unique_ptr<MovieDecoder> decoder;
    bool decodedAll = false;
    std::deque<Picture> pending;
    std::unique_ptr<MovieSound> sound;
  };

  bool Begin(Device& device) override;
  void Halt(Device& device) override;
  void Advance(Device& device) override;

  FileSystem& files_;
  Video& video_;
  AudioMixer* mixer_;
};

}  // namespace tsumugi
