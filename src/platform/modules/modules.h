// The library back ends, each loaded the first time it is needed, so that a game pays only for
// what it uses. Each returns null when its module is missing or cannot be loaded; the first such
// call says so on stderr, and the engine then does without, as without the device.
#pragma once

#include "platform/modules/module_entries.h"

namespace tsumugi {

const SoundFileModule* LoadSoundFileModule();
const MovieModule* LoadMovieModule();
const SynthesizerModule* LoadSynthesizerModule();
const AlsaModule* LoadAlsaModule();
const SpeechModule* LoadSpeechModule();

}  // namespace tsumugi
