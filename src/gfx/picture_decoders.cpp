/*
 * Offers one in-memory file to each picture decoder in a fixed order and stops at the first
 * success, beside the helpers that make a cleared surface and pack RGB555.
 */
#include "gfx/picture_decoders.h"

#include <cstring>

namespace tsumugi {

bool CreatePictureSurface(Surface& out, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  // Widened to 64 bits first, since 65536 x 65536 would wrap in 32.
  if (uint64_t(width) * uint64_t(height) > kMaxPicturePixels) return false;
  if (!out.Create(width, height)) return false;
  out.Fill(0, 0, width, height, 0);
  return true;
}

uint16_t PixelFromRgb(uint8_t red, uint8_t green, uint8_t blue) {
  // Keeps each channel's top five bits: (255, 128, 8) becomes 31, 16, 1, packed as 0x7E01.
  return static_cast<uint16_t>((red >> 3) << 10 | (green >> 3) << 5 | (blue >> 3));
}

bool DecodePicture(const PictureServices& services, const ByteString& path, const uint8_t* data,
                   size_t size, Surface& out) {
  if (DecodeBmp(data, size, out)) return true;
  if (DecodeK16(data, size, out)) return true;
  if (services.codecs && DecodePng(*services.codecs, data, size, out)) return true;
  if (services.codecs && DecodeGif(*services.codecs, data, size, out)) return true;
  if (services.plugins && DecodeWithPlugins(*services.plugins, path, data, size, out)) {
    return true;
  }
  return DecodeSystemPicture(services.codecs, data, size, out);
}

}  // namespace tsumugi
