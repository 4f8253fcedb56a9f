// The K16Image decoder.
#include <cstddef>
#include <cstdint>

#include "gfx/picture_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsumugi::Surface surface;
  tsumugi::DecodeK16(data, size, surface);
  return 0;
}
