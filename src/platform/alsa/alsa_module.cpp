// The ALSA module's entry: the sequencer port output and the library's quiet mode.
#include "platform/alsa/alsa_quiet.h"
#include "platform/alsa/alsa_seq_midi_out.h"
#include "platform/modules/module_entries.h"

namespace {

std::unique_ptr<tsumugi::MidiOut> CreateSequencerOut(const std::string& port) {
  return std::make_unique<tsumugi::AlsaSeqMidiOut>(port);
}

}  // namespace

const tsumugi::AlsaModule* tsumugi_alsa_module() {
  static const tsumugi::AlsaModule module{tsumugi::kModuleAbi, &tsumugi::SilenceAlsaLibraryMessages,
                                          &CreateSequencerOut};
  return &module;
}
