/* A plug-in that claims "TSPX" files but cannot decode them: it lacks GetPicture. */
#include <string.h>

#include "platform/spi_plugin.h"

SPI_EXPORT int IsSupported(const char* filename, const void* data) {
  (void)filename;
  return memcmp(data, "TSPX", 4) == 0;
}

SPI_EXPORT int GetPictureInfo(const char* buf, long len, unsigned int flag,
                              struct SpiPictureInfo* info) {
  (void)buf;
  (void)len;
  (void)flag;
  info->width = 1;
  info->height = 1;
  return 0;
}
