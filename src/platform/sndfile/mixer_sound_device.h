// The real MPEGVideo and CD audio devices: sound files decoded with libsndfile into the mixer.
// The CD's tracks are played one after another, each as its own source; the main-thread task
// moves on to the next track, starts a repeat again, and posts the end notifications.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/common/open_devices.h"
#include "platform/common/sound_medium.h"
#include "platform/main_thread_task.h"
#include "platform/media_devices.h"
#include "platform/message_queue.h"
#include "platform/sndfile/sound_file_source.h"

namespace tsumugi {

class MixerSoundDevice : public CdAudioDevice, public MainThreadTask {
 public:
  enum class Kind { SoundFile, CdAudio };
  // `mixer` may be null: everything opens and times out as usual, silently.
  MixerSoundDevice(Kind kind, FileSystem& files, AudioMixer* mixer, Clock& clock,
                   MediaDeviceIds& ids);
  ~MixerSoundDevice() override;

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
    size_t track = 0;          // the track being played
    uint32_t trackFrom = 0;    // where in that track this source started, ms
    uint32_t silentUntil = 0;  // clock time the part of the track being played ends
    std::unique_ptr<SoundFileSource> source;
    uint32_t position = 0;
  };

  Device* Find(int32_t id) { return open_.Find(id); }
  void Halt(Device& device);
  // Starts the part of [from, end) that lies in `track`, from `at` ms of the disc.
  void StartTrack(Device& device, size_t track, uint32_t at);
  uint32_t CurrentPosition(Device& device);
  void Advance(Device& device);

  Kind kind_;
  FileSystem& files_;
  AudioMixer* mixer_;
  Clock& clock_;
  OpenDevices<Device> open_;
  std::vector<Message> outbox_;
};

}  // namespace tsumugi
