// The GIF decoder through giflib, with and without the version check.
#include <cstddef>
#include <cstdint>

#include "gfx/picture_decoders.h"
#include "platform/codecs/library_codecs.h"

// Logical screens of more than a million pixels are skipped: allocating them is what would
// take the fuzzer's time, and the size limit itself is covered by the tests.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 10 && int64_t{data[6] | data[7] << 8} * (data[8] | data[9] << 8) > (1 << 20)) {
    return 0;
  }
  static tsumugi::LibraryImageCodecs codecs;
  tsumugi::Surface surface;
  if (!tsumugi::DecodeGif(codecs, data, size, surface)) {
    tsumugi::DecodeSystemPicture(&codecs, data, size, surface);
  }
  return 0;
}
