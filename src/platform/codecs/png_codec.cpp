// PNG through libpng 1.6, reading from memory. libpng reports errors by longjmp, so nothing
// with a destructor is created between the setjmp and the end of the decoding.
#include <png.h>

#include <cstring>
#include <new>
#include <vector>

#include "platform/codecs/library_codecs.h"

namespace tsumugi {
namespace {

struct PngSource {
  const uint8_t* data;
  size_t size;
  size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length) {
  auto* source = static_cast<PngSource*>(png_get_io_ptr(png));
  // A chunk that claims more bytes than the file holds ends the decoding, not the process.
  if (length > source->size - source->position) png_error(png, "file ends early");
  std::memcpy(out, source->data + source->position, length);
  source->position += length;
}

// Names with their 0 bytes, as png_set_keep_unknown_chunks wants them.
const png_byte kSkippedChunks[] =
    "bKGD\0cHRM\0eXIf\0gAMA\0hIST\0iCCP\0iTXt\0oFFs\0pCAL\0pHYs\0sBIT\0sCAL\0sPLT\0sRGB\0"
    "sTER\0tEXt\0tIME\0zTXt";

void OnError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void OnWarning(png_structp, png_const_charp) {}

// Deflate packs at most 1,032 bytes into one, and one byte holds at most 8 pixels: a header
// asking for more pixels than that is not backed by the file.
bool SizeIsJustified(png_uint_32 width, png_uint_32 height, size_t fileSize) {
  uint64_t pixels = uint64_t{width} * height;
  return pixels <= kMaxPicturePixels && pixels <= uint64_t{fileSize} * 8 * 1032;
}

}  // namespace

bool LibraryImageCodecs::DecodePng(const uint8_t* data, size_t size, DecodedImage& out) {
  out = DecodedImage{};
  if (size < 8 || png_sig_cmp(data, 0, 8) != 0) return false;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return false;
  }
  PngSource source{data, size, 0};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    out = DecodedImage{};
    return false;
  }
  png_set_read_fn(png, &source, ReadFromMemory);
  // Only the header, palette, transparency and pixel data make the picture. Every other chunk
  // is skipped unread, so none can make libpng allocate what its length field claims.
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
  png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                              static_cast<int>(sizeof kSkippedChunks / 5));
  png_read_info(png, info);
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int depth = 0;
  int type = 0;
  png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);
  if (!SizeIsJustified(width, height, size)) png_error(png, "picture too large");

  if (type == PNG_COLOR_TYPE_PALETTE) png_set_expand(png);
  if (type == PNG_COLOR_TYPE_GRAY && depth < 8) png_set_expand(png);
  if (png_get_valid(png, info, PNG_INFO_tRNS)) png_set_expand(png);
  if (depth > 8) png_set_strip_16(png);
  if (type == PNG_COLOR_TYPE_GRAY) png_set_gray_to_rgb(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  png_get_IHDR(png, info, &width, &height, &depth, &type, nullptr, nullptr, nullptr);

  int32_t channels = type == PNG_COLOR_TYPE_RGB ? 3 : type == PNG_COLOR_TYPE_RGB_ALPHA ? 4 : 0;
  size_t rowBytes = size_t{width} * static_cast<size_t>(channels);
  if (channels == 0 || depth != 8 || png_get_rowbytes(png, info) != rowBytes) {
    png_error(png, "unsupported result type");
  }
  bool allocated = true;
  try {
    out.pixels.resize(rowBytes * height);
    rows.resize(height);
  } catch (const std::bad_alloc&) {
    allocated = false;  // the longjmp must not leave from inside the handler
  }
  if (!allocated) png_error(png, "out of memory");
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = out.pixels.data() + rowBytes * y;
  png_read_image(png, rows.data());
  png_destroy_read_struct(&png, &info, nullptr);
  out.width = static_cast<int32_t>(width);
  out.height = static_cast<int32_t>(height);
  out.channels = channels;
  return true;
}

}  // namespace tsumugi
