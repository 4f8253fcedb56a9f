/*
 * Holds each surface through its own pointer, so growing the vector moves only pointers, and a
 * Surface stays at its address until Resize removes it.
 */
#include "gfx/offscreen_table.h"

namespace tsumugi {

void OffscreenTable::Resize(int32_t n) {
  size_t count = n > 0 ? static_cast<size_t>(n) : 0;
  while (surfaces_.size() > count) {
    // Removal from the back leaves the lower indexes unchanged.
    surfaces_.back()->Destroy();
    surfaces_.pop_back();
  }
  surfaces_.reserve(count);
  while (surfaces_.size() < count) surfaces_.push_back(std::make_unique<Surface>());
}

Surface* OffscreenTable::At(int32_t i) {
  return i >= 0 && i < Size() ? surfaces_[static_cast<size_t>(i)].get() : nullptr;
}

const Surface* OffscreenTable::At(int32_t i) const {
  return i >= 0 && i < Size() ? surfaces_[static_cast<size_t>(i)].get() : nullptr;
}

}  // namespace tsumugi
