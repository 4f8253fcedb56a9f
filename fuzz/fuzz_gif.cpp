// The GIF decoder through giflib, with and without the version check.
#include <cstddef>
#include <cstdint>

#include "gfx/picture_decoders.h"
#include "platform/codecs/library_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static tsumugi::LibraryImageCodecs codecs;
  tsumugi::Surface surface;
  if (!tsumugi::DecodeGif(codecs, data, size, surface)) {
    tsumugi::DecodeSystemPicture(&codecs, data, size, surface);
  }
  return 0;
}
