// The picture decoders behind Surface::LoadImage, in the order it tries them: BMP, K16Image,
// PNG, GIF, the player's picture plug-ins, and the system picture loader's place (JPEG,
// and BMPs the first decoder leaves, such as top-down ones). Each works on the whole file in
// memory and re-creates the Surface at the picture's size; a decoder that fails after
// re-creating it leaves it so. Every read is bounded by the file.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_string.h"
#include "gfx/surface.h"
#include "platform/image_codecs.h"
#include "platform/platform.h"

namespace tsumugi {

// What the decoders use of the machine, handed to the image cache at start-up. A missing codec
// or plug-in loader simply means fewer decoders; without a file system nothing loads.
struct PictureServices {
  FileSystem* files = nullptr;
  ImageCodecs* codecs = nullptr;
  PluginLoader* plugins = nullptr;
  LogSink* warnings = nullptr;  // with --log: each picture that cannot be loaded, and why
};

// The largest picture file read: the largest picture the decoders make (kMaxPicturePixels) as
// an uncompressed 32-bit BMP, with room for its headers and colour table.
constexpr size_t kMaxPictureFileSize = kMaxPicturePixels * 4 + (size_t{1} << 20);

// "BM": a 32-bit file becomes pixels and an AlphaPlane from its blue, green, red, alpha bytes;
// every other one goes through the DIB conversion. Top-down files are refused.
bool DecodeBmp(const uint8_t* data, size_t size, Surface& out);
// "K16": 8-bit palette or 16-bit RGB555 rows.
bool DecodeK16(const uint8_t* data, size_t size, Surface& out);
// PNG; an AlphaPlane when the file has alpha or tRNS.
bool DecodePng(ImageCodecs& codecs, const uint8_t* data, size_t size, Surface& out);
// "GIF87a" or "GIF89a": the first image, no AlphaPlane.
bool DecodeGif(ImageCodecs& codecs, const uint8_t* data, size_t size, Surface& out);
// The first plug-in that says it reads the file decodes it.
bool DecodeWithPlugins(PluginLoader& plugins, const ByteString& path, const uint8_t* data,
                       size_t size, Surface& out);
// What the system's picture loader read: JPEG, GIF without the version check, and BMP
// (top-down ones too) without alpha.
bool DecodeSystemPicture(ImageCodecs* codecs, const uint8_t* data, size_t size, Surface& out);

// All of them in order, on a file already read; `path` is what plug-ins are told.
bool DecodePicture(const PictureServices& services, const ByteString& path, const uint8_t* data,
                   size_t size, Surface& out);

// Create at the picture's size, cleared to black as a new system bitmap is, so that pixels a
// decoder does not write are defined. False beyond kMaxPicturePixels.
bool CreatePictureSurface(Surface& out, int32_t width, int32_t height);
uint16_t PixelFromRgb(uint8_t red, uint8_t green, uint8_t blue);
// Bottom-up rows of blue, green, red, alpha bytes, width x 4 bytes each, into the pixels and a
// new AlphaPlane of `out`, clipped to it; whatever the header says about compression or masks.
// False when the rows run past `available`. Where `out` is larger than the rows, its other
// pixels stay as they were and are fully transparent.
bool StoreBgraRows(const uint8_t* rows, size_t available, int32_t width, int32_t height,
                   Surface& out);

}  // namespace tsumugi
