#include <string>

#include "base/byte_buffer.h"
#include "gfx/file_warning.h"
#include "gfx/picture_decoders.h"
#include "gfx/resource_file.h"
#include "gfx/surface.h"

namespace tsumugi {

bool Surface::LoadImage(const PictureServices& services, const ByteString& path) {
  if (!services.files) return false;
  // Each decoder would read the file anew; it is the same file, so it is read once.
  ByteBuffer file;
  if (!ReadResourceFile(*services.files, path, file, kMaxPictureFileSize)) {
    if (services.warnings) {
      std::string why = WhyResourceUnreadable(*services.files, path, kMaxPictureFileSize);
      WarnAboutFile(services.warnings, "picture", path, why.empty() ? "cannot be read" : why);
    }
    return false;
  }
  if (DecodePicture(services, path, file.data(), file.size(), *this)) return true;
  WarnAboutFile(services.warnings, "picture", path, "damaged, or of a kind no decoder reads");
  return false;
}

}  // namespace tsumugi
