// The decoded pictures of the picture commands, most recently used kept: a lookup by the exact
// path decodes a picture only when it is not held already. It also holds the services every
// picture of the engine is decoded with.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_string.h"
#include "gfx/picture_decoders.h"
#include "gfx/surface.h"
#include "platform/platform.h"

namespace tsumugi {

class ImageCache {
 public:
  explicit ImageCache(Clock& clock) : clock_(clock) {}
  ImageCache(const ImageCache&) = delete;
  ImageCache& operator=(const ImageCache&) = delete;

  // Set at start-up, once the plug-in folder is known; until then nothing loads.
  void SetServices(const PictureServices& services) { services_ = services; }
  const PictureServices& services() const { return services_; }

  // The picture for the path (compared byte for byte), loaded with Surface::LoadImage when it
  // is not held; null for an empty path or when it cannot be loaded. The cache keeps owning it.
  const Surface* Lookup(const ByteString& path);
  // n < 0 gives false; 0 means no limit.
  bool SetCapacity(int32_t n);
  int32_t Capacity() const { return capacity_; }
  int32_t Count() const { return static_cast<int32_t>(entries_.size()); }

 private:
  struct Entry {
    uint32_t lastUse = 0;
    ByteString name;
    std::unique_ptr<Surface> picture;
  };

  Clock& clock_;
  PictureServices services_;
  int32_t capacity_ = 0;
  std::vector<Entry> entries_;
};

}  // namespace tsumugi
