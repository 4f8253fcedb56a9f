// The headless media devices: nothing is heard or decoded beyond what timing needs. Each device
// takes its length from the file (decoding its headers with the real backends' libraries),
// posts its notifications at the exact virtual time playback would end, and writes every event
// to the audio log. The movie device also decodes its pictures and shows them at their times,
// so that snapshots see the movie.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/common/open_devices.h"
#include "platform/common/sound_medium.h"
#include "platform/ffmpeg/movie_decoder.h"
#include "platform/headless/audio_log.h"
#include "platform/headless/headless_platform.h"
#include "platform/media_devices.h"

namespace tsumugi {

// What the MP3, CD and movie devices share: open devices and their play timing.
class HeadlessTimedDevice {
 public:
  virtual ~HeadlessTimedDevice() = default;

 protected:
  struct Device {
    int32_t id = 0;
    uint32_t length = 0;
    bool playing = false;
    bool notify = false;
    bool repeat = false;
    uint32_t from = 0, end = 0;
    uint32_t base = 0;      // virtual time at which `from` played
    uint32_t position = 0;  // where it stopped
    uint32_t endTask = 0;
    SoundMedium medium;                     // sound devices
    std::unique_ptr<MovieDecoder> decoder;  // the movie device
    uint32_t pictureTask = 0;
  };

  HeadlessTimedDevice(const char* name, HeadlessPlatform& platform, AudioLog& log,
                      MediaDeviceIds& ids)
      : name_(name), platform_(platform), log_(log), open_(ids) {}

  Device* Find(int32_t id) { return open_.Find(id); }
  int32_t Add(Device device, const ByteString& path);
  bool CloseDevice(int32_t id);
  bool LengthOf(int32_t id, uint32_t& ms);
  bool PositionOf(int32_t id, uint32_t& ms);
  bool PlayDevice(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat);
  bool StopDevice(int32_t id, bool notify);
  // Movie pictures: called when a play starts or wraps around.
  virtual void StartPictures(Device&) {}
  virtual void StopPictures(Device&) {}

  const char* name_;
  HeadlessPlatform& platform_;
  AudioLog& log_;
  OpenDevices<Device> open_;

 private:
  void ScheduleEnd(int32_t id);
  void Halt(Device& device);
};

// One kind of MCI device on that timing: what is left to the kind is opening a device.
template <class Interface>
class HeadlessTimed : public Interface, protected HeadlessTimedDevice {
 public:
  bool Close(int32_t id) override { return CloseDevice(id); }
  bool Length(int32_t id, uint32_t& ms) override { return LengthOf(id, ms); }
  bool Position(int32_t id, uint32_t& ms) override { return PositionOf(id, ms); }
  bool Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) override {
    return PlayDevice(id, from, to, notify, repeat);
  }
  bool Stop(int32_t id, bool notify) override { return StopDevice(id, notify); }

 protected:
  using HeadlessTimedDevice::HeadlessTimedDevice;
};

// MPEGVideo (one sound file) or the CD audio device (the game's track files).
class HeadlessSoundDevice : public HeadlessTimed<CdAudioDevice> {
 public:
  enum class Kind { SoundFile, CdAudio };
  HeadlessSoundDevice(Kind kind, HeadlessPlatform& platform, FileSystem& files, AudioLog& log,
                      MediaDeviceIds& ids);

  int32_t Open(const ByteString& path) override;
  bool TrackCount(int32_t id, int32_t& count) override;
  bool TrackPosition(int32_t id, int32_t track, uint32_t& position) override;
  bool TrackLength(int32_t id, int32_t track, uint32_t& ms) override;

 private:
  Kind kind_;
  FileSystem& files_;
};

class HeadlessMovieDevice : public HeadlessTimed<MovieDevice> {
 public:
  HeadlessMovieDevice(HeadlessPlatform& platform, FileSystem& files, AudioLog& log,
                      MediaDeviceIds& ids);

  int32_t Open(const ByteString& path) override;
  bool AttachToWindow(int32_t id) override { return Find(id) != nullptr; }
  bool FillClientArea(int32_t id) override { return Find(id) != nullptr; }

 private:
  void StartPictures(HeadlessTimedDevice::Device& device) override;
  void StopPictures(HeadlessTimedDevice::Device& device) override;
  void ScheduleNextPicture(int32_t id);

  FileSystem& files_;
};

class HeadlessWavePlayer : public WavePlayer {
 public:
  HeadlessWavePlayer(HeadlessPlatform& platform, FileSystem& files, AudioLog& log)
      : platform_(platform), files_(files), log_(log) {}

  bool PlayFile(const ByteString& path, WaveMode mode) override;
  bool PlayMemorySynchronously(const uint8_t* data, size_t size) override;
  void Stop() override;

 private:
  bool Start(std::unique_ptr<ReadStream> stream, const std::string& name, WaveMode mode);
  // A synchronous play of `length` ms, logged.
  void PlaySynchronously(const std::string& name, uint32_t length);

  HeadlessPlatform& platform_;
  FileSystem& files_;
  AudioLog& log_;
  bool playing_ = false;
  std::string name_;
  uint32_t endTask_ = 0;
};

}  // namespace tsumugi
