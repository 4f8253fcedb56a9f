// The real backend with all it owns: the SDL window and its input, the steady clock, the mixer,
// the MIDI output (FluidSynth, or an ALSA sequencer port) on its 1 ms timer, the sound-file and
// movie devices, the wave player and the single-instance lock.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/bundle.h"
#include "platform/common/host_services.h"
#include "platform/common/open_devices.h"
#include "platform/ffmpeg/ffmpeg_movie_device.h"
#include "platform/posix/posix_instance_lock.h"
#include "platform/posix/steady_clock.h"
#include "platform/posix/steady_periodic_timer.h"
#include "platform/sdl/sdl_audio_mixer.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sndfile/mixer_sound_device.h"
#include "platform/sndfile/mixer_wave_player.h"

namespace tsumugi {

struct SdlOptions {
  HostOptions host;
  int32_t scale = 0;       // 0: the largest whole number that fits the desktop
  std::string midiPort;    // an ALSA sequencer port; empty: FluidSynth
  std::string soundFont;   // FluidSynth's; empty: the system's
  std::string recordFile;  // --record
};

class SdlBundle : public PlatformBundle {
 public:
  explicit SdlBundle(const SdlOptions& options);
  ~SdlBundle() override;
  // Starts SDL and the devices; false with a message in `error` when there is no window system
  // or the record file cannot be written.
  bool Start(std::string& error);

  bool Seed(uint32_t&) const override { return false; }

  SdlPlatform& Backend() { return backend_; }

 private:
  SdlOptions options_;
  SteadyClock clock_;    // before the backend, which keeps using it until it goes
  SdlPlatform backend_;  // before the host's font thread: it sets the environment
  HostServices host_;
  std::unique_ptr<SdlAudioMixer> mixer_;
  std::unique_ptr<MidiOut> midi_;
  std::unique_ptr<SteadyPeriodicTimer> midiTimer_;
  MediaDeviceIds mediaIds_;
  std::unique_ptr<MixerSoundDevice> mp3_, cd_;
  std::unique_ptr<FfmpegMovieDevice> movie_;
  std::unique_ptr<MixerWavePlayer> wave_;
  PosixInstanceLock instanceLock_;
};

}  // namespace tsumugi
