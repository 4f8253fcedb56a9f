// Picture plug-ins: the first of the player's plug-ins that says it reads the file decodes it
// into a DIB, which is then drawn like a BMP.
#include <algorithm>
#include <cstring>
#include <vector>

#include "gfx/dib_conversion.h"
#include "gfx/picture_decoders.h"

namespace tsumugi {
namespace {

// Plug-ins may look at the first 2 KiB whatever the file's size; the bytes past a short file
// are 0.
constexpr size_t kMinPluginBuffer = 2048;
// Flag value for "the buffer holds the file", as the plug-in convention has it.
constexpr uint32_t kInputInMemory = 1;

int32_t ReadI32(const uint8_t* p) {
  return static_cast<int32_t>(uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 |
                              uint32_t{p[3]} << 24);
}

// The chosen plug-in's picture, drawn into `out` (created at the picture record's size).
bool StorePluginPicture(const PluginPicture& picture, Surface& out) {
  constexpr size_t kBitCountOffset = 14;
  if (picture.info.size() < kBitCountOffset + 2) return false;
  const uint8_t* info = picture.info.data();
  if ((info[kBitCountOffset] | info[kBitCountOffset + 1] << 8) == 32) {
    // Its own width and height, rows bottom-up; a top-down result gives no rows.
    return StoreBgraRows(picture.bits.data(), picture.bits.size(), ReadI32(info + 4),
                         ReadI32(info + 8), out);
  }
  DibInfo dib;
  if (!ParseDibInfo(info, picture.info.size(), dib)) return false;
  return DrawDib(out, dib, picture.bits.data(), picture.bits.size(), out.Width(), out.Height()) !=
         0;
}

}  // namespace

bool DecodeWithPlugins(PluginLoader& plugins, const ByteString& path, const uint8_t* data,
                       size_t size, Surface& out) {
  if (plugins.Count() == 0) return false;
  std::vector<uint8_t> buffer(size < kMinPluginBuffer ? size + kMinPluginBuffer : size, 0);
  if (size) std::memcpy(buffer.data(), data, size);

  std::unique_ptr<PictureLibrary> chosen;
  for (size_t i = 0; i < plugins.Count(); ++i) {
    std::unique_ptr<PictureLibrary> library = plugins.Load(i);
    if (library && library->HasExport("IsSupported") &&
        library->IsSupported(path, buffer.data()) != 0) {
      chosen = std::move(library);
      break;
    }
  }
  if (!chosen || !chosen->HasExport("GetPictureInfo") || !chosen->HasExport("GetPicture")) {
    return false;
  }
  PluginPictureInfo info;
  chosen->GetPictureInfo(buffer.data(), size, kInputInMemory, info);  // its result is not used
  if (!CreatePictureSurface(out, info.width, info.height)) return false;
  PluginPicture picture;
  if (chosen->GetPicture(buffer.data(), size, kInputInMemory, picture) != 0) return false;
  chosen.reset();
  return StorePluginPicture(picture, out);
}

}  // namespace tsumugi
