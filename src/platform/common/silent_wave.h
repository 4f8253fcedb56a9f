// Whether an in-memory wave sound is plain PCM holding nothing but silence, and how long it
// lasts: such a sound needs neither the sound-file module nor the sound device to be "played".
#pragma once

#include <cstddef>
#include <cstdint>

namespace tsumugi {

// True for a RIFF WAVE file of 8- or 16-bit PCM whose every sample is silent (0x80 or 0);
// `lengthMs` is then its length in whole milliseconds, rounded down.
bool IsSilentPcmWave(const uint8_t* data, size_t size, uint32_t& lengthMs);

}  // namespace tsumugi
