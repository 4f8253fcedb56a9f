// The browser's MPEGVideo and CD audio devices and its wave player, heard through Web Audio.
// Lengths come from the files' headers the moment a device opens, and every time the game sees
// — positions, the CD's move to its next track, a repeat, the end notifications — follows the
// engine's clock, as the headless devices do: with the test mode's virtual clock the
// notifications come at the same game times as headless. What is heard starts as soon as the
// browser has decoded it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/open_devices.h"
#include "platform/common/sound_medium.h"
#include "platform/main_thread_task.h"
#include "platform/media_devices.h"
#include "platform/message_queue.h"
#include "platform/web/web_audio.h"

namespace tsumugi {

class WebSoundDevice : public CdAudioDevice, public MainThreadTask {
 public:
  enum class Kind { SoundFile, CdAudio };
  WebSoundDevice(Kind kind, FileSystem& files, WebAudio& audio, Clock& clock, MediaDeviceIds& ids)
      : kind_(kind), files_(files), audio_(audio), clock_(clock), open_(ids) {}

  int32_t Open(const ByteString& path) override;
  bool Close(int32_t id) override;
  bool Length(int32_t id, uint32_t& ms) override;
  bool Position(int32_t id, uint32_t& ms) override;
  bool Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) override;
  bool Stop(int32_t id, bool notify) override;
  bool TrackCount(int32_t id, int32_t& count) override;
  bool TrackPosition(int32_t id, int32_t track, uint32_t& position) override;
  bool TrackLength(int32_t id, int32_t track, uint32_t& ms) override;

  void RunOnMainThread(MessageQueue& queue) override;

 private:
  struct Device {
    int32_t id = 0;
    SoundMedium medium;
    bool playing = false;
    bool notify = false;
    bool repeat = false;
    uint32_t from = 0, end = 0;
    size_t track = 0;        // the track being played
    uint32_t partFrom = 0;   // where on the disc the part being played started
    uint32_t partEnd = 0;    // and where it stops
    uint32_t startedAt = 0;  // the clock's time when it started
    uint32_t position = 0;   // where it stopped
  };

  Device* Find(int32_t id) { return open_.Find(id); }
  void Halt(Device& device);
  uint32_t CurrentPosition(Device& device);
  // Starts the part of [from, end) that lies in `track`, from `at` ms of the disc.
  void StartTrack(Device& device, size_t track, uint32_t at);
  size_t TrackAt(const Device& device, uint32_t at) const;
  void Advance(Device& device);

  Kind kind_;
  FileSystem& files_;
  WebAudio& audio_;
  Clock& clock_;
  OpenDevices<Device> open_;
  std::vector<Message> outbox_;
};

class WebWavePlayer : public WavePlayer, public MainThreadTask {
 public:
  WebWavePlayer(FileSystem& files, WebAudio& audio, Clock& clock)
      : files_(files), audio_(audio), clock_(clock) {}

  bool PlayFile(const ByteString& path, WaveMode mode) override;
  bool PlayMemorySynchronously(const uint8_t* data, size_t size) override;
  void Stop() override;

  void RunOnMainThread(MessageQueue& queue) override;

 private:
  // Voices of the devices are their ids, never 0.
  static constexpr int32_t kVoice = 0;
  bool Start(int32_t sound, uint32_t length, WaveMode mode);

  FileSystem& files_;
  WebAudio& audio_;
  Clock& clock_;
  bool playing_ = false;
  bool once_ = false;
  uint32_t endsAt_ = 0;
};

}  // namespace tsumugi
