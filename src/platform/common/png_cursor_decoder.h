// PNG cursor entries through libpng's simplified reading interface.
#pragma once

#include "platform/cursor_image.h"

namespace tsumugi {

class PngCursorDecoder : public CursorPngDecoder {
 public:
  bool Decode(const uint8_t* data, size_t size, int32_t maxSide, CursorImage& out,
              std::string& why) const override;
};

}  // namespace tsumugi
