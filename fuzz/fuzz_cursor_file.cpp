// Any bytes as a cursor file: the parser either refuses with a reason or gives an image whose
// size, pixel count and hotspot agree; every entry of a directory it accepts decodes or is
// refused the same way.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "gfx/cursor_file.h"
#include "platform/common/png_cursor_decoder.h"

namespace {

using namespace tsumugi;

void Check(bool ok, const CursorImage& image, const std::string& why) {
  if (!ok) {
    if (why.empty()) std::abort();
    return;
  }
  if (image.width < 1 || image.width > 256 || image.height < 1 || image.height > 256) std::abort();
  if (image.argb.size() != static_cast<size_t>(image.width) * image.height) std::abort();
  if (image.hotX < 0 || image.hotX >= image.width || image.hotY < 0 || image.hotY >= image.height) {
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  PngCursorDecoder png;
  CursorImage image;
  std::string why;
  Check(ParseCursorFile(data, size, &png, image, why), image, why);
  std::vector<CursorEntry> entries;
  if (!ReadCursorDirectory(data, size, entries, why)) return 0;
  for (const CursorEntry& entry : entries) {
    CursorImage one;
    std::string reason;
    Check(DecodeCursorEntry(data, size, entry, &png, one, reason), one, reason);
  }
  return 0;
}
