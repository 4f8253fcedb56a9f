// The ALSA library prints every failed probe on stderr (a dozen lines on a machine without a
// sound card); the engine says in one line of its own what it does instead.
#pragma once

namespace tsumugi {

// Process-wide; SDL's ALSA backend loads the same library and is silenced with it.
void SilenceAlsaLibraryMessages();

}  // namespace tsumugi
