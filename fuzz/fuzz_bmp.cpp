// The BMP decoder, the system loader's BMP reading (top-down files) and the DIB conversion
// drawing into a rectangle that disagrees with the bitmap, as plug-in results may.
#include <cstddef>
#include <cstdint>

#include "gfx/dib_conversion.h"
#include "gfx/picture_decoders.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
