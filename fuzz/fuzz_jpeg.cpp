// JPEG through libjpeg-turbo, as the system picture loader reaches it: every JFIF or Exif file,
// baseline, progressive, arithmetic-coded, grey or truncated, is decoded into a surface or
// refused. Nothing else is tried, so that the fuzzer's time goes to the JPEG decoder alone.
#include <cstddef>
#include <cstdint>

#include "gfx/picture_decoders.h"
#include "platform/codecs/library_codecs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return 0;
  static tsumugi::LibraryImageCodecs codecs;
  tsumugi::Surface surface;
  tsumugi::DecodeSystemPicture(&codecs, data, size, surface);
  return 0;
}
