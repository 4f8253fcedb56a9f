// The synthesizer module's entry: FluidSynth as the default MIDI output.
#include "platform/fluidsynth/fluid_synth_midi_out.h"
#include "platform/modules/module_entries.h"

namespace {

std::unique_ptr<tsumugi::MidiOut> CreateSynthesizer(tsumugi::AudioMixer& mixer,
                                                    const std::string& soundFont) {
  return std::make_unique<tsumugi::FluidSynthMidiOut>(mixer, soundFont);
}

}  // namespace

const tsumugi::SynthesizerModule* tsumugi_fluidsynth_module() {
  static const tsumugi::SynthesizerModule module{tsumugi::kModuleAbi, &CreateSynthesizer};
  return &module;
}
