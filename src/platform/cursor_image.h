// A mouse cursor as the engine hands it to the platform: straight-alpha ARGB pixels and the
// hotspot, and the one decoding step of cursor files that needs a library (PNG entries).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace tsumugi {

struct CursorImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t hotX = 0;
  int32_t hotY = 0;
  std::vector<uint32_t> argb;  // 0xAARRGGBB, not premultiplied, top row first
};

// Decodes the PNG image of a cursor file entry into `out` (hotspot left alone). False with a
// reason when the data is not a PNG it can read or is larger than `maxSide` on either side.
class CursorPngDecoder {
 public:
  virtual ~CursorPngDecoder() = default;
  virtual bool Decode(const uint8_t* data, size_t size, int32_t maxSide, CursorImage& out,
                      std::string& why) const = 0;
};

}  // namespace tsumugi
