// MIDI output to an ALSA sequencer port (--midi-port), for players with a hardware synthesizer
// or a software one of their choice (timidity, a FluidSynth server, a GS/SC-55 emulator).
#pragma once

#include <memory>
#include <string>

#include "platform/audio.h"

namespace tsumugi {

class AlsaSeqMidiOut : public MidiOut {
 public:
  // `port` as aconnect takes it: "client:port", or a client name such as "TiMidity".
  explicit AlsaSeqMidiOut(std::string port);
  ~AlsaSeqMidiOut() override;
  AlsaSeqMidiOut(const AlsaSeqMidiOut&) = delete;
  AlsaSeqMidiOut& operator=(const AlsaSeqMidiOut&) = delete;

  // Connects on the first Open and stays connected; false if the sequencer or port is missing.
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
