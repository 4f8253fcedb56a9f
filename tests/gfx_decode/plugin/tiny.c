/* A picture plug-in for the tests. Its format: "TSPI", width and height (16-bit), bits per
 * pixel (24 or 32; anything else is refused by GetPicture), then the rows top first, 3 or 4
 * bytes a pixel (red, green, blue[, alpha]), unpadded. It answers with a bottom-up DIB. When TSUMUGI_PLUGIN_MARKER names a file, its
 * constructor writes that file as it is loaded, so that a test sees whether it ran at all. */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "platform/spi_plugin.h"

__attribute__((constructor)) static void MarkLoaded(void) {
  const char* marker = getenv("TSUMUGI_PLUGIN_MARKER");
  FILE* file = marker ? fopen(marker, "w") : NULL;
  if (file) fclose(file);
}

static int Read16(const unsigned char* p) { return p[0] | p[1] << 8; }

static void Put32(unsigned char* p, unsigned int v) {
  p[0] = (unsigned char)v;
  p[1] = (unsigned char)(v >> 8);
  p[2] = (unsigned char)(v >> 16);
  p[3] = (unsigned char)(v >> 24);
}

SPI_EXPORT int IsSupported(const char* filename, const void* data) {
  (void)filename;
  return memcmp(data, "TSPI", 4) == 0;
}

SPI_EXPORT int GetPictureInfo(const char* buf, long len, unsigned int flag,
                              struct SpiPictureInfo* info) {
  const unsigned char* p = (const unsigned char*)buf;
  if (flag != SPI_INPUT_MEMORY || len < 9) return 2;
  info->width = Read16(p + 4);
  info->height = Read16(p + 6);
  info->color_depth = p[8];
  return 0;
}

SPI_EXPORT int GetPicture(const char* buf, long len, unsigned int flag, void** bitmap_info,
                          void** bits, SpiProgressCallback progress, long data) {
  const unsigned char* p = (const unsigned char*)buf;
  int width, height, depth, bytes, stride, x, y;
  unsigned char *header, *rows;
  (void)progress;
  (void)data;
  if (flag != SPI_INPUT_MEMORY || len < 9) return 2;
  width = Read16(p + 4);
  height = Read16(p + 6);
  depth = p[8];
  if (depth != 24 && depth != 32) return 2;
  bytes = depth / 8;
  if (len < 9 + (long)width * height * bytes) return 3;
  stride = (width * bytes + 3) & ~3;
  header = calloc(1, 40);
  rows = calloc(1, (size_t)stride * height + 1);
  if (!header || !rows) {
    free(header);
    free(rows);
    return 4;
  }
  Put32(header, 40);
  Put32(header + 4, (unsigned int)width);
  Put32(header + 8, (unsigned int)height);
  header[12] = 1;
  header[14] = (unsigned char)depth;
  for (y = 0; y < height; ++y) {
    const unsigned char* src = p + 9 + (size_t)y * width * bytes;
    unsigned char* dst = rows + (size_t)(height - 1 - y) * stride;
    for (x = 0; x < width; ++x, src += bytes, dst += bytes) {
      dst[0] = src[2];
      dst[1] = src[1];
      dst[2] = src[0];
      if (bytes == 4) dst[3] = src[3];
    }
  }
  *bitmap_info = header;
  *bits = rows;
  return 0;
}
