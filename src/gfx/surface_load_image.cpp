#include "base/byte_buffer.h"
#include "gfx/picture_decoders.h"
#include "gfx/resource_file.h"
#include "gfx/surface.h"

namespace tsumugi {

bool Surface::LoadImage(const PictureServices& services, const ByteString& path) {
  if (!services.files) return false;
  // Each decoder would read the file anew; it is the same file, so it is read once.
  ByteBuffer file;
  if (!ReadResourceFile(*services.files, path, file, kMaxPictureFileSize)) return false;
  return DecodePicture(services, path, file.data(), file.size(), *this);
}

}  // namespace tsumugi
