// What the picture decoders ask of the machine: the picture libraries that take the place of the
// system's picture loader (PNG, GIF, JPEG), and the loader of picture plug-in libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_string.h"

namespace tsumugi {

// No decoder makes a picture larger than this (64 Mi pixels, 8192 x 8192): a header that asks
// for more is refused before anything is allocated.
constexpr uint64_t kMaxPicturePixels = uint64_t{1} << 26;

// A picture decoded by a library: 8-bit channels, top row first, rows packed without gaps.
struct DecodedImage {
  int32_t width = 0;
  int32_t height = 0;
  int32_t channels = 0;  // 3: red, green, blue; 4: red, green, blue, alpha
  std::vector<uint8_t> pixels;
};

class ImageCodecs {
 public:
  virtual ~ImageCodecs() = default;
  // A PNG with palettes, low-depth grey and tRNS expanded, 16-bit channels cut to 8 and grey
  // turned into RGB; no gamma handling. The result is RGB or RGB with alpha; anything else
  // (grey with alpha) and every damaged file give false.
  virtual bool DecodePng(const uint8_t* data, size_t size, DecodedImage& out) = 0;
  // The first image of a GIF on its logical screen, as RGB. Pixels the image does not cover
  // and transparent pixels stay black, as when the system drew the picture onto a new bitmap.
  virtual bool DecodeGif(const uint8_t* data, size_t size, DecodedImage& out) = 0;
  // An 8-bit JPEG as RGB (grey ones too).
  virtual bool DecodeJpeg(const uint8_t* data, size_t size, DecodedImage& out) = 0;
};

// The picture record a plug-in fills in before decoding.
struct PluginPictureInfo {
  int32_t left = 0;
  int32_t top = 0;
  int32_t width = 0;
  int32_t height = 0;
  uint16_t xDensity = 0;
  uint16_t yDensity = 0;
  int16_t colourDepth = 0;
};

// What a plug-in's GetPicture handed back: the bitmap information (a 40-byte DIB header with
// its colour table or masks) and the pixel rows, copied out of the plug-in's blocks.
struct PluginPicture {
  std::vector<uint8_t> info;
  std::vector<uint8_t> bits;
};

// One loaded plug-in library; destroying it unloads the library.
class PictureLibrary {
 public:
  virtual ~PictureLibrary() = default;
  virtual bool HasExport(const char* name) const = 0;
  // Each call needs its export; a missing one answers as a refusal would (0, or an error code).
  virtual int32_t IsSupported(const ByteString& path, const uint8_t* head) = 0;
  virtual int32_t GetPictureInfo(const uint8_t* data, size_t size, uint32_t flag,
                                 PluginPictureInfo& info) = 0;
  virtual int32_t GetPicture(const uint8_t* data, size_t size, uint32_t flag,
                             PluginPicture& out) = 0;
};

// The plug-ins of the folder the player chose, never one the game names: a plug-in is native
// code, and a game folder comes from anywhere.
class PluginLoader {
 public:
  virtual ~PluginLoader() = default;
  // How many plug-ins there are; they are asked in the order 0, 1 ...
  virtual size_t Count() const = 0;
  // Loads plug-in `index`; null when it cannot be loaded.
  virtual std::unique_ptr<PictureLibrary> Load(size_t index) = 0;
};

}  // namespace tsumugi
