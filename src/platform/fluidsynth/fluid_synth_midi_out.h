// The default MIDI output: a FluidSynth synthesizer with a General MIDI SoundFont, rendered as
// one source of the audio mixer. The synthesizer and its SoundFont are loaded on the first Open
// and kept; Close silences it and resets it to General MIDI defaults.
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"

namespace tsumugi {

class FluidSynthMidiOut : public MidiOut {
 public:
  // `soundFont`: a host path from the settings or the command line; when empty or missing, the
  // first of the system's General MIDI SoundFonts that exists. `mixer` must outlive this.
  FluidSynthMidiOut(AudioMixer& mixer, std::string soundFont);
  ~FluidSynthMidiOut() override;
  FluidSynthMidiOut(const FluidSynthMidiOut&) = delete;
  FluidSynthMidiOut& operator=(const FluidSynthMidiOut&) = delete;

  // The SoundFont the synthesizer would load: `chosen` if that file exists, else the first
  // existing one of FluidR3_GM, TimGM6mb and default-GM in /usr/share/sounds/sf2; "" if none.
  static std::string FindSoundFont(const std::string& chosen);

  bool Open(int32_t device) override;
  void Reset() override;
  void Close() override;
  bool ShortMessage(uint32_t message) override;
  bool LongMessage(const uint8_t* data, size_t size) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace tsumugi
