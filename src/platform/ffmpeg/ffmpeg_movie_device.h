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
#include "platform/common/open_devices.h"
#include "platform/ffmpeg/movie_decoder.h"
#include "platform/main_thread_task.h"
#include "platform/media_devices.h"
#include "platform/message_queue.h"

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

class FfmpegMovieDevice : public MovieDevice, public MainThreadTask {
 public:
  // `mixer` may be null: the movie plays without sound.
  FfmpegMovieDevice(FileSystem& files, Video& video, AudioMixer* mixer, Clock& clock,
                    MediaDeviceIds& ids);
  ~FfmpegMovieDevice() override;

  int32_t Open(const ByteString& path) override;
  bool Close(int32_t id) override;
  bool Length(int32_t id, uint32_t& ms) override;
  bool Position(int32_t id, uint32_t& ms) override;
  bool Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) override;
  bool Stop(int32_t id, bool notify) override;
  bool AttachToWindow(int32_t id) override;
  bool FillClientArea(int32_t id) override;

  void RunOnMainThread(MessageQueue& queue) override;
  bool NextRun(uint32_t now, uint32_t& inMs) override;

 private:
  struct Picture {
    uint32_t time = 0;
    std::vector<uint16_t> pixels;
  };
  struct Device {
    int32_t id = 0;
    std::unique_ptr<MovieDecoder> decoder;
    uint32_t length = 0;
    bool attached = false;
    bool playing = false;
    bool notify = false;
    bool repeat = false;
    bool decodedAll = false;
    uint32_t startTime = 0;
    uint32_t end = 0;
    uint32_t position = 0;
    std::deque<Picture> pending;
    std::unique_ptr<MovieSound> sound;
  };

  Device* Find(int32_t id) { return open_.Find(id); }
  void Halt(Device& device);
  void Advance(Device& device);

  FileSystem& files_;
  Video& video_;
  AudioMixer* mixer_;
  Clock& clock_;
  OpenDevices<Device> open_;
  std::vector<Message> outbox_;
};

}  // namespace tsumugi
