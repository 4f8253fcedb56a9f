/*
 * Scans the entries in order for a path and, on a miss, decodes the picture, then appends it or
 * overwrites the least recently used entry.
 */
#include "gfx/image_cache.h"

namespace tsumugi {

const Surface* ImageCache::Lookup(const ByteString& path) {
  if (path.empty()) return nullptr;
  for (Entry& entry : entries_) {
    if (entry.name == path) {
      entry.lastUse = clock_.Now();
      return entry.picture.get();
    }
  }
  uint32_t now = clock_.Now();
  auto picture = std::make_unique<Surface>();
  // A failed load leaves the entries untouched, so the next lookup tries again.
  if (!picture->LoadImage(services_, path)) return nullptr;

  Entry fresh{now, path, std::move(picture)};
  // Only a full cache evicts: a capacity lowered below the count lets it keep growing.
  if (capacity_ != 0 && Count() == capacity_) {
    size_t oldest = 0;
    for (size_t i = 1; i < entries_.size(); ++i) {
      if (entries_[i].lastUse < entries_[oldest].lastUse) oldest = i;
    }
    // Destroys the evicted Surface, so pointers returned for it earlier become invalid.
    entries_[oldest] = std::move(fresh);
    return entries_[oldest].picture.get();
  }
  entries_.push_back(std::move(fresh));
  return entries_.back().picture.get();
}

bool ImageCache::SetCapacity(int32_t n) {
  if (n < 0) return false;
  capacity_ = n;
  return true;
}

}  // namespace tsumugi
