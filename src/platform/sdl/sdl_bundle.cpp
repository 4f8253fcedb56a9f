/*
 * Builds the devices of a windowed run and enters them in platform_, through which the game
 * reaches them. The constructor sets up the host's services, and Start must then succeed before
 * the rest can be used. The sound, movie and wave devices share one mixer, one clock and the
 * host's file system, and the backend's event pump runs their main-thread work.
 */
#include "platform/sdl/sdl_bundle.h"

#include "platform/modules/module_midi_out.h"
#include "platform/modules/modules.h"

namespace tsumugi {

SdlBundle::SdlBundle(const SdlOptions& options)
    : options_(options), backend_(options.scale, clock_), host_(options.host) {
  host_.HandOut(platform_);
}

// Members go in reverse order of declaration, so the devices and the MIDI output go before the
// mixer they point to, and the mixer before the backend and the clock.
SdlBundle::~SdlBundle() = default;

bool SdlBundle::Start(std::string& error) {
  if (!backend_.Init(error)) return false;
  platform_.clock = &clock_;
  platform_.dialogs = &backend_;
  platform_.video = &backend_;
  platform_.events = &backend_;
  platform_.pointer = &backend_;
  // This opens no sound device yet; the mixer does so when its first source is added or Open is
  // called.
  mixer_ = std::make_unique<SdlAudioMixer>();
  platform_.audio = mixer_.get();
  platform_.volume = mixer_.get();
  // The MIDI back end's module is loaded when the game first plays MIDI.
  if (!options_.midiPort.empty()) {
    midi_ = std::make_unique<ModuleMidiOut>([port = options_.midiPort]() {
      const AlsaModule* alsa = LoadAlsaModule();
      return alsa ? alsa->createSequencerOut(port) : nullptr;
    });
  } else {
    // The lambda runs later, so it holds its own copy of the font name and a plain pointer to the
    // mixer, which outlives midi_.
    midi_ = std::make_unique<ModuleMidiOut>([mixer = mixer_.get(), font = options_.soundFont]() {
      const SynthesizerModule* synth = LoadSynthesizerModule();
      return synth ? synth->create(*mixer, font) : nullptr;
    });
  }
  midiTimer_ = std::make_unique<SteadyPeriodicTimer>();
  platform_.midiOut = midi_.get();
  platform_.midiTimer = midiTimer_.get();

  FileSystem& files = host_.Files();
  using Kind = MixerSoundDevice::Kind;
  mp3_ =
      std::make_unique<MixerSoundDevice>(Kind::SoundFile, files, mixer_.get(), clock_, mediaIds_);
  cd_ = std::make_unique<MixerSoundDevice>(Kind::CdAudio, files, mixer_.get(), clock_, mediaIds_);
  movie_ = std::make_unique<FfmpegMovieDevice>(files, backend_, mixer_.get(), clock_, mediaIds_);
  wave_ = std::make_unique<MixerWavePlayer>(files, mixer_.get(), clock_);
  for (MainThreadTask* task :
       {static_cast<MainThreadTask*>(mp3_.get()), static_cast<MainThreadTask*>(cd_.get()),
        static_cast<MainThreadTask*>(movie_.get()), static_cast<MainThreadTask*>(wave_.get())}) {
    // The backend keeps plain pointers and calls the tasks in this order on each round of
    // PumpUntil.
    backend_.AddMainThreadTask(task);
  }
  platform_.mpegVideo = mp3_.get();
  platform_.cdAudio = cd_.get();
  platform_.aviVideo = movie_.get();
  platform_.wave = wave_.get();
  platform_.instanceLock = &instanceLock_;

  if (!options_.recordFile.empty()) {
    if (!backend_.RecordTo(options_.recordFile, error)) return false;
    platform_.recorder = &backend_;
  }
  return true;
}

}  // namespace tsumugi
