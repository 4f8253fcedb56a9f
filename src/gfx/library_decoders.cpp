// The decoders that hand the file to a picture library: PNG, GIF and the system picture
// loader's place.
#include <cstring>

#include "gfx/dib_conversion.h"
#include "gfx/picture_decoders.h"

namespace tsumugi {
namespace {

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// Each pixel keeps the top five bits of its channels; a fourth channel becomes the AlphaPlane.
bool StoreDecoded(const DecodedImage& image, Surface& out) {
  if (image.channels != 3 && image.channels != 4) return false;
  if (image.pixels.size() != size_t(image.width) * size_t(image.height) * size_t(image.channels)) {
    return false;
  }
  if (!CreatePictureSurface(out, image.width, image.height)) return false;
  bool alpha = image.channels == 4;
  if (alpha && !out.CreateAlpha()) return false;
  const uint8_t* src = image.pixels.data();
  for (int32_t y = 0; y < image.height; ++y) {
    uint16_t* dst = out.Row(y);
    uint8_t* a = alpha ? out.Alpha() + size_t(image.width) * size_t(y) : nullptr;
    for (int32_t x = 0; x < image.width; ++x, src += image.channels) {
      dst[x] = PixelFromRgb(src[0], src[1], src[2]);
      if (a) a[x] = src[3];
    }
  }
  return true;
}

}  // namespace

bool DecodePng(ImageCodecs& codecs, const uint8_t* data, size_t size, Surface& out) {
  DecodedImage image;
  return codecs.DecodePng(data, size, image) && StoreDecoded(image, out);
}

bool DecodeGif(ImageCodecs& codecs, const uint8_t* data, size_t size, Surface& out) {
  if (size < 6 || std::memcmp(data, "GIF8", 4) != 0 || (data[4] != '7' && data[4] != '9') ||
      data[5] != 'a') {
    return false;
  }
  // The picture keeps its own pixel size. The system loader went through HIMETRIC units and
  // back with a float factor, which loses a pixel for most sizes (a 1 x 1 GIF became 0 x 0).
  DecodedImage image;
  return codecs.DecodeGif(data, size, image) && image.channels == 3 && StoreDecoded(image, out);
}

bool DecodeSystemPicture(ImageCodecs* codecs, const uint8_t* data, size_t size, Surface& out) {
  constexpr size_t kFileHeaderSize = 14;
  if (size >= kFileHeaderSize && data[0] == 'B' && data[1] == 'M') {
    DibInfo dib;
    if (!ParseDibInfo(data + kFileHeaderSize, size - kFileHeaderSize, dib)) return false;
    uint32_t offset = ReadU32(data + 10);
    int32_t rows = dib.height < 0 ? -dib.height : dib.height;
    if (offset > size || !CreatePictureSurface(out, dib.width, rows)) return false;
    return DrawDib(out, dib, data + offset, size - offset, dib.width, rows) != 0;
  }
  if (!codecs) return false;
  DecodedImage image;
  bool gif = size >= 3 && std::memcmp(data, "GIF", 3) == 0;
  bool decoded = gif ? codecs->DecodeGif(data, size, image) : codecs->DecodeJpeg(data, size, image);
  return decoded && image.channels == 3 && StoreDecoded(image, out);
}

}  // namespace tsumugi
