// The K16Image decoder.
#include <cstddef>
#include <cstdint>

#include "gfx/picture_decoders.h"

// Pictures of more than a million pixels are skipped: allocating and clearing them is what
// would take the fuzzer's time, and the size limit itself is covered by the tests.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size >= 24) {
    auto field = [&](size_t at) {
      int64_t v = static_cast<int32_t>(data[at] | data[at + 1] << 8 | data[at + 2] << 16 |
                                       uint32_t{data[at + 3]} << 24);
      return v < 0 ? -v : v;
    };
    if (field(16) * field(20) > (int64_t{1} << 20)) return 0;
  }
  tsumugi::Surface surface;
  tsumugi::DecodeK16(data, size, surface);
  return 0;
}
