// The picture libraries of the browser build: stb_image for PNG, GIF and JPEG, and for the PNG
// entries of cursor files. stb_image and libjpeg-turbo round the JPEG decoding steps differently,
// so JPEG pictures may differ from the desktop build's by a step of a channel here and there.
#pragma once

#include "platform/cursor_image.h"
#include "platform/image_codecs.h"

namespace tsumugi {

class StbImageCodecs : public ImageCodecs {
 public:
  bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out) override;
  bool DecodeGif(const uint8_t* data, size_t size, DecodedImage& out) override;
  bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out) override;
};

class StbCursorPngDecoder : public CursorPngDecoder {
 public:
  bool Decode(const uint8_t* data, size_t size, int32_t maxSide, CursorImage& out,
              std::string& why) const override;
};

}  // namespace tsumugi
