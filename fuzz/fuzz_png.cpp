// The PNG decoder through libpng.
#include <cstddef>
#include <cstdint>

#include "gfx/picture_decoders.h"
#include "platform/codecs/library_codecs.h"

// Refusal is as acceptable as decoding, so the result is ignored; codecs persist between inputs,
// surfaces don't.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tsumugi::LibraryImageCodecs codecs;
  tsumugi::Surface surface;
  tsumugi::DecodePng(codecs, data, size, surface);
  return 0;
}
