// The BMP decoder, the system loader's BMP reading (top-down files) and the DIB conversion
// drawing into a rectangle that disagrees with the bitmap, as plug-in results may.
#include <cstddef>
#include <cstdint>

#include "gfx/dib_conversion.h"
#include "gfx/picture_decoders.h"

namespace {

uint32_t U32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | uint32_t{p[3]} << 24; }

// Pictures of more than a million pixels are skipped: allocating and clearing them is what
// would take the fuzzer's time, and the size limit itself is covered by the tests.
bool TooLarge(const uint8_t* data, size_t size) {
  if (size < 26) return false;
  bool core = U32(data + 14) == 12;
  int64_t width = core ? (data[18] | data[19] << 8) : static_cast<int32_t>(U32(data + 18));
  int64_t height = core ? (data[20] | data[21] << 8) : static_cast<int32_t>(U32(data + 22));
  if (width < 0) width = -width;
  if (height < 0) height = -height;
  return width * height > (int64_t{1} << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (TooLarge(data, size)) return 0;
  tsumugi::Surface surface;
  tsumugi::DecodeBmp(data, size, surface);
  tsumugi::DecodeSystemPicture(nullptr, data, size, surface);
  tsumugi::DibInfo dib;
  if (size > 14 && tsumugi::ParseDibInfo(data + 14, size - 14, dib)) {
    int32_t rows = dib.height < 0 ? -dib.height : dib.height;
    tsumugi::Surface target;
    if (uint64_t(dib.width) * uint64_t(rows) <= (1u << 20) && target.Create(dib.width, rows + 1)) {
      tsumugi::DrawDib(target, dib, data + 14, size - 14, dib.width + 2, rows + 3);
      tsumugi::DrawDib(target, dib, data + 14, size - 14, dib.width, rows > 1 ? rows - 1 : 1);
    }
  }
  return 0;
}
