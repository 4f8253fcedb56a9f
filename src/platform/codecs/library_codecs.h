// The picture libraries behind ImageCodecs: libpng, giflib and libjpeg-turbo.
#pragma once

#include "platform/image_codecs.h"

namespace tsumugi {

class LibraryImageCodecs : public ImageCodecs {
 public:
  bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out) override;
  bool DecodeGif(const uint8_t* data, size_t size, DecodedImage& out) override;
  bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out) override;
};

}  // namespace tsumugi
