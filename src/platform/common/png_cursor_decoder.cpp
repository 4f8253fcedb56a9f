/*
 * Turns PNG bytes into the ARGB words of a cursor image using libpng's two-step read: the header
 * first, then the pixels once the size has been accepted. `out` is written only after the whole
 * image has been read, so a refused image leaves it as it was.
 */
#include "platform/common/png_cursor_decoder.h"

#include <png.h>

#include <cstring>

namespace tsumugi {

bool PngCursorDecoder::Decode(const uint8_t* data, size_t size, int32_t maxSide, CursorImage& out,
                              std::string& why) const {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_memory(&image, data, size)) {
    why = std::string("PNG image is damaged: ") + image.message;
    return false;
  }
  // The size is checked before the pixel buffer is allocated, so the header alone cannot demand a
  // huge one.
  if (image.width < 1 || image.height < 1 || image.width > static_cast<uint32_t>(maxSide) ||
      image.height > static_cast<uint32_t>(maxSide)) {
    png_image_free(&image);
    why = "image size is out of range";
    return false;
  }
  // BGRA bytes are 0xAARRGGBB words on a little-endian machine; build the words from bytes so
  // that the order does not depend on it.
  image.format = PNG_FORMAT_BGRA;
  std::vector<uint8_t> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) {
    why = std::string("PNG image is damaged: ") + image.message;
    png_image_free(&image);
    return false;
  }
  out.width = static_cast<int32_t>(image.width);
  out.height = static_cast<int32_t>(image.height);
  out.argb.resize(static_cast<size_t>(out.width) * out.height);
  for (size_t i = 0; i < out.argb.size(); ++i) {
    const uint8_t* p = bytes.data() + i * 4;
    // For example, the bytes 10 20 30 FF (hex) become 0xFF302010.
    out.argb[i] = static_cast<uint32_t>(p[3]) << 24 | static_cast<uint32_t>(p[2]) << 16 |
                  static_cast<uint32_t>(p[1]) << 8 | p[0];
  }
  return true;
}

}  // namespace tsumugi
