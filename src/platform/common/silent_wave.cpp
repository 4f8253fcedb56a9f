/*
 * Walks the chunks of a RIFF WAVE image in memory, remembers the format and compares every byte of
 * the first data chunk with the silent value. Anything malformed, not understood or audible gives
 * false, and `lengthMs` is then left unset.
 */
#include "platform/common/silent_wave.h"

#include <cstring>

namespace tsumugi {

namespace {

uint32_t Le32(const uint8_t* p) {
  return p[0] | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

}  // namespace

bool IsSilentPcmWave(const uint8_t* data, size_t size, uint32_t& lengthMs) {
  if (!data || size < 12 || std::memcmp(data, "RIFF", 4) != 0 ||
      std::memcmp(data + 8, "WAVE", 4) != 0) {
    return false;
  }
  uint32_t rate = 0, blockAlign = 0, bits = 0;
  for (size_t at = 12; at + 8 <= size;) {
    const uint8_t* chunk = data + at;
    const size_t length = Le32(chunk + 4);
    // The loop condition guarantees at least 8 bytes after `at`, so this subtraction cannot wrap.
    if (length > size - at - 8) return false;
    const uint8_t* body = chunk + 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      if (length < 16 || Le16(body) != 1) return false;  // PCM only
      rate = Le32(body + 4);
      blockAlign = Le16(body + 12);
      bits = Le16(body + 14);
      if (rate == 0 || blockAlign == 0 || (bits != 8 && bits != 16)) return false;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (rate == 0) return false;  // the format comes first
      // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit samples are signed and rest at
      // 0. An empty data chunk passes with a length of 0.
      const uint8_t quiet = bits == 8 ? 0x80 : 0x00;
      for (size_t i = 0; i < length; ++i) {
        if (body[i] != quiet) return false;
      }
      // 44100 bytes in blocks of 2 at 22050 Hz are 22050 blocks, so 1000 ms. The product needs 64
      // bits for long sounds.
      lengthMs = static_cast<uint32_t>(uint64_t{length / blockAlign} * 1000 / rate);
      return true;
    }
    // Chunks are padded to an even size: a length of 5 moves on by 8 + 5 + 1 = 14.
    at += 8 + length + (length & 1);
  }
  return false;
}

}  // namespace tsumugi
