// WaveSound: the wave sounds of .wav through the platform's wave player. One sound at a time;
// each new one replaces the last.
#pragma once

#include <cstdint>

#include "base/byte_string.h"

namespace tsumugi {

class WavePlayer;

namespace wave_sound {

// Mode 0 once in the background, 1 once while the caller waits, 2 looping; other modes play
// nothing and leave the current sound alone. An empty path does nothing.
void Play(WavePlayer* player, const ByteString& path, int32_t mode);
void Stop(WavePlayer* player);
// The tiny silent sound played once, synchronously, before the scenario starts, so that the
// first real sound does not wait for the device to wake up.
void WarmUp(WavePlayer* player);

}  // namespace wave_sound
}  // namespace tsumugi
