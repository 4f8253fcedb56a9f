/*
 * Maps the script's sound modes onto calls of the platform's wave player. The functions hold no
 * state of their own, and a null player turns each of them into a no-op, so callers need no check.
 */
#include "media/wave_sound.h"

#include "platform/media_devices.h"

namespace tsumugi::wave_sound {

void Play(WavePlayer* player, const ByteString& path, int32_t mode) {
  if (!player || path.empty()) return;
  switch (mode) {
    case 0:
      player->PlayFile(path, WaveMode::Once);
      break;
    case 1:
      player->PlayFile(path, WaveMode::Synchronous);
      break;
    case 2:
      player->PlayFile(path, WaveMode::Loop);
      break;
    default:
      break;
  }
}

void Stop(WavePlayer* player) {
  if (player) player->Stop();
}

void WarmUp(WavePlayer* player) {
  if (!player) return;
  // 8-bit mono PCM at 8000 Hz, four samples of silence (0x80).
  static constexpr uint8_t kSilence[48] = {
      'R', 'I', 'F', 'F', 40,  0,   0,   0,   'W',  'A',  'V', 'E', 'f',  'm',  't',  ' ',
      16,  0,   0,   0,   1,   0,   1,   0,   0x40, 0x1F, 0,   0,   0x40, 0x1F, 0,    0,
      1,   0,   8,   0,   'd', 'a', 't', 'a', 4,    0,    0,   0,   0x80, 0x80, 0x80, 0x80};
  // The array is a whole WAV file whose length fields must match it: 40 is its 48 bytes less the
  // first 8.
  player->PlayMemorySynchronously(kSilence, sizeof kSilence);
}

}  // namespace tsumugi::wave_sound
