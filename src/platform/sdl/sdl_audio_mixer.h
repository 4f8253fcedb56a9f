// The one SDL audio device, opened on first use and kept open for the whole run. Every source
// is converted to the device's rate with SDL_AudioStream (a source already in the device's
// float stereo at its rate is read directly), summed in floating point and written as 16-bit
// samples that saturate.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/audio.h"

namespace tsumugi {

class SdlAudioMixer : public AudioMixer, public VolumeControl {
 public:
  struct Options {
    int32_t rate = 48000;   // asked for; the device may choose another
    int32_t frames = 1024;  // frames per device buffer
  };

  SdlAudioMixer();
  explicit SdlAudioMixer(Options options);
  ~SdlAudioMixer() override;
  SdlAudioMixer(const SdlAudioMixer&) = delete;
  SdlAudioMixer& operator=(const SdlAudioMixer&) = delete;

  bool Open() override;
  int32_t DeviceRate() const override;
  bool AddSource(AudioSource* source, AudioGroup group = AudioGroup::Music) override;
  void SetVolume(AudioGroup group, int32_t percent) override;
  void RemoveSource(AudioSource* source) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tsumugi
