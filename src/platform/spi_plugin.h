/* The C interface of a native picture plug-in.
 *
 * A plug-in is a shared library whose file name ends in ".spi", placed in the folder the player
 * names with --plugin-folder (never one inside the game folder). It exports these three functions
 * with C linkage and default visibility (build it with -fPIC -shared and mark them SPI_EXPORT):
 *
 *   IsSupported     does the plug-in read this picture?
 *   GetPictureInfo  the picture's size, before it is decoded
 *   GetPicture      decode it into a DIB
 *
 * They mirror the Susie plug-in calls, adapted to Linux:
 * - The picture is always in memory: `flag` is SPI_INPUT_MEMORY (1), `buf` points to the whole
 *   file and `len` is its size. IsSupported gets the picture's path as the game wrote it
 *   (Shift-JIS, "\"-separated, not a host path: do not open it) and a pointer to the start of
 *   the file, of which at least 2,048 bytes may be read (the bytes past a short file are 0).
 * - GetPicture allocates both result blocks with malloc(); the engine frees them with free().
 *   *bitmap_info receives a BITMAPINFOHEADER (40 bytes, little-endian, biHeight > 0 so rows are
 *   stored bottom-up) followed by its colour table (RGBQUAD entries) or, for BI_BITFIELDS,
 *   three 32-bit masks. *bits receives the pixel rows, each padded to a multiple of 4 bytes.
 *   A 32-bit result is read as blue, green, red, alpha, and its alpha becomes the picture's
 *   opacity. The engine reads no byte beyond either block.
 * - Results: 0 is success, anything else an error (the Susie codes: -1 not implemented,
 *   1 cancelled, 2 unknown format, 3 damaged data, 4 out of memory, 5 memory error, 6 file
 *   error, 8 internal error).
 * - The progress callback is always NULL.
 */
#ifndef TSUMUGI_PLATFORM_SPI_PLUGIN_H_
#define TSUMUGI_PLATFORM_SPI_PLUGIN_H_

#include <stdint.h>

#ifdef __cplusplus
#define SPI_EXPORT extern "C" __attribute__((visibility("default")))
extern "C" {
#else
#define SPI_EXPORT __attribute__((visibility("default")))
#endif

#define SPI_INPUT_MEMORY 1u

/* Filled in by GetPictureInfo; the engine clears it first and uses width and height. */
struct SpiPictureInfo {
  int32_t left;
  int32_t top;
  int32_t width;
  int32_t height;
  uint16_t x_density;
  uint16_t y_density;
  int16_t color_depth;
  void* info_text; /* optional text block; the engine ignores it and leaves it to the plug-in */
};

typedef int (*SpiProgressCallback)(int num, int denom, long data);

typedef int (*SpiIsSupportedFunction)(const char* filename, const void* data);
typedef int (*SpiGetPictureInfoFunction)(const char* buf, long len, unsigned int flag,
                                         struct SpiPictureInfo* info);
typedef int (*SpiGetPictureFunction)(const char* buf, long len, unsigned int flag,
                                     void** bitmap_info, void** bits, SpiProgressCallback progress,
                                     long data);

#ifdef __cplusplus
}
#endif

#endif /* TSUMUGI_PLATFORM_SPI_PLUGIN_H_ */
