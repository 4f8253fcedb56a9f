// The browser's MIDI output: js-synthesizer (FluidSynth in WebAssembly) on an AudioWorklet of
// the page (web/audio.js), with the General MIDI SoundFont bundled into the site, into the
// music group as the desktop synthesizer is. The page loads the synthesizer on the first Open;
// what the player sends meanwhile keeps its settings (programs, controllers) and drops its
// notes, as a synthesizer still starting would.
#pragma once

#include "platform/audio.h"

namespace tsumugi {

class WebMidiOut : public MidiOut {
 public:
  bool Open(int32_t device) override;
  void Reset() override;
  void Close() override;
  bool ShortMessage(uint32_t message) override;
  bool LongMessage(const uint8_t* data, size_t size) override;

 private:
  bool open_ = false;
};

}  // namespace tsumugi
