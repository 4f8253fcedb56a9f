// JPEG through libjpeg-turbo, reading from memory. Its errors arrive by longjmp, so nothing with
// a destructor is created between the setjmp and the end of the decoding.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

// jpeglib.h needs size_t and FILE declared before it.
// clang-format off
#include <jpeglib.h>
// clang-format on

#include "platform/codecs/library_codecs.h"

namespace tsumugi {
namespace {

struct JpegErrors {
  jpeg_error_mgr manager;
  std::jmp_buf jump;
};

void OnError(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1); }
void OnMessage(j_common_ptr, int) {}

// Every Huffman-coded block of the smallest component costs at least one bit, and that
// component has at least 1/16 of the picture's resolution: more pixels than 64 x 16 per bit
// are not backed by the file (a truncated file is drawn grey by the library otherwise).
bool SizeIsJustified(const jpeg_decompress_struct& info, size_t fileSize) {
  uint64_t pixels = uint64_t{info.image_width} * info.image_height;
  if (pixels == 0 || pixels > kMaxPicturePixels) return false;
  return info.arith_code || pixels <= uint64_t{fileSize} * 8 * 64 * 16;
}

}  // namespace

bool LibraryImageCodecs::DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out) {
  out = DecodedImage{};
  if (size < 2 || data[0] != 0xFF || data[1] != 0xD8) return false;
  jpeg_decompress_struct info;
  std::memset(&info, 0, sizeof info);
  JpegErrors errors;
  info.err = jpeg_std_error(&errors.manager);
  errors.manager.error_exit = OnError;
  errors.manager.emit_message = OnMessage;
  if (setjmp(errors.jump)) {
    jpeg_destroy_decompress(&info);
    out = DecodedImage{};
    return false;
  }
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
  if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK || !SizeIsJustified(info, size)) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    jpeg_destroy_decompress(&info);
    return false;
  }
  size_t rowBytes = size_t{info.output_width} * 3;
  try {
    out.pixels.resize(rowBytes * info.output_height);
  } catch (const std::bad_alloc&) {
    jpeg_destroy_decompress(&info);
    out = DecodedImage{};
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = out.pixels.data() + rowBytes * info.output_scanline;
    jpeg_read_scanlines(&info, &row, 1);
  }
  out.width = static_cast<int32_t>(info.output_width);
  out.height = static_cast<int32_t>(info.output_height);
  out.channels = 3;
  jpeg_finish_decompress(&info);
  jpeg_destroy_decompress(&info);
  return true;
}

}  // namespace tsumugi
