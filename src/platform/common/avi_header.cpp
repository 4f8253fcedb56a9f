#include "platform/common/avi_header.h"

#include <algorithm>
#include <cstring>

namespace tsumugi {

namespace {

// The header list comes first; no real movie's is near this large.
constexpr size_t kMostHeader = size_t{1} << 20;
// A movie's headers are two lists deep (hdrl, then strl); a damaged file may nest far deeper.
constexpr int kDeepestList = 4;

uint32_t Le32(const uint8_t* p) {
  return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}
bool Tag(const uint8_t* p, const char* tag) { return std::memcmp(p, tag, 4) == 0; }

struct Picture {
  uint32_t microsecondsPerFrame = 0;  // the main header's, for a stream without its own rate
  bool found = false;
  uint32_t scale = 0, rate = 0, length = 0;
};

// Walks the chunks of [at, end), into the lists that hold headers.
void Walk(const uint8_t* b, size_t at, size_t end, int depth, Picture& picture) {
  while (!picture.found && at + 8 <= end) {
    const uint32_t size = Le32(&b[at + 4]);
    const size_t body = at + 8;
    const size_t bodyEnd = std::min<size_t>(end, body + size);
    if (Tag(&b[at], "LIST") && body + 4 <= bodyEnd && depth < kDeepestList &&
        (Tag(&b[body], "hdrl") || Tag(&b[body], "strl"))) {
      Walk(b, body + 4, bodyEnd, depth + 1, picture);
    } else if (Tag(&b[at], "avih") && body + 4 <= bodyEnd) {
      picture.microsecondsPerFrame = Le32(&b[body]);
    } else if (Tag(&b[at], "strh") && body + 36 <= bodyEnd && Tag(&b[body], "vids")) {
      picture.scale = Le32(&b[body + 20]);
      picture.rate = Le32(&b[body + 24]);
      picture.length = Le32(&b[body + 32]);
      picture.found = true;
    }
    at = body + size + (size & 1);
  }
}

}  // namespace

bool ReadAviLength(const uint8_t* b, size_t size, uint32_t& ms) {
  size = std::min(size, kMostHeader);
  if (size < 12 || !Tag(&b[0], "RIFF") || !Tag(&b[8], "AVI ")) return false;
  Picture picture;
  Walk(b, 12, size, 0, picture);
  if (!picture.found) return false;
  uint64_t scale = picture.scale, rate = picture.rate;
  if (scale == 0 || rate == 0) {
    // A stream without a rate goes by the main header's time a frame, else by 25 a second, as
    // FFmpeg takes it.
    scale = picture.microsecondsPerFrame != 0 ? picture.microsecondsPerFrame : 1;
    rate = picture.microsecondsPerFrame != 0 ? 1000000 : 25;
  }
  // Rounded to the nearest millisecond, as FFmpeg rescales.
  const unsigned __int128 units = static_cast<unsigned __int128>(picture.length) * scale * 1000;
  const unsigned __int128 rounded = (units + rate / 2) / rate;
  ms = static_cast<uint32_t>(std::min<unsigned __int128>(rounded, UINT32_MAX));
  return true;
}

}  // namespace tsumugi
