// The real MPEGVideo and CD audio devices: sound files decoded with libsndfile into the mixer.
// The CD's tracks are played one after another, each as its own source; the main-thread task
// moves on to the next track, starts a repeat again, and posts the end notifications.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/common/sound_device_base.h"
#include "platform/sndfile/sound_file_source.h"

namespace tsumugi {

class MixerSoundDevice : public SoundDeviceBase {
 public:
  // `mixer` may be null: everything opens and times out as usual, silently.
  MixerSoundDevice(Kind kind, FileSystem& files, AudioMixer* mixer, Clock& clock,
                   MediaDeviceIds& ids);
  ~MixerSoundDevice() override;

 private:
  struct Playback : Device {
    uint32_t trackFrom = 0;    // where in the track this source started, ms
    uint32_t silentUntil = 0;  // clock time the part of the track being played ends
    std::unique_ptr<SoundFileSource> source;
  };

  std::unique_ptr<Device> NewDevice() override { return std::make_unique<Playback>(); }
  uint32_t CurrentPosition(Device& device) override;
  void StartTrack(Device& device, uint32_t at) override;
  void StartWithoutTracks(Device& device) override;
  void StopTrack(Device& device) override;
  bool TrackOver(Device& device) override;
  bool TrackCheckIn(Device& device, uint32_t now, uint32_t& inMs) override;

  AudioMixer* mixer_;
};

}  // namespace tsumugi
