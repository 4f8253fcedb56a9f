// The modules linked into the program itself (tests, benchmarks): nothing to load.
#include "platform/modules/modules.h"

namespace tsumugi {

const SoundFileModule* LoadSoundFileModule() { return tsumugi_sndfile_module(); }
const MovieModule* LoadMovieModule() { return tsumugi_ffmpeg_module(); }
const SynthesizerModule* LoadSynthesizerModule() { return tsumugi_fluidsynth_module(); }
const AlsaModule* LoadAlsaModule() { return tsumugi_alsa_module(); }
const SpeechModule* LoadSpeechModule() { return tsumugi_speechd_module(); }

}  // namespace tsumugi
