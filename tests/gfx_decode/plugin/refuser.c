/* A plug-in that reads nothing: the engine unloads it and asks the next one. */
#include "platform/spi_plugin.h"

SPI_EXPORT int IsSupported(const char* filename, const void* data) {
  (void)filename;
  (void)data;
  return 0;
}
