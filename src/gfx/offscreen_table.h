// The numbered offscreen surfaces that scripts call "off" + number. The configuration script sets
// the count; the surfaces are created and filled later in start-up.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gfx/surface.h"

namespace tsumugi {

class OffscreenTable {
 public:
  int32_t Size() const { return static_cast<int32_t>(surfaces_.size()); }
  // Grows by appending empty (not yet created) surfaces, or shrinks by destroying the surfaces
  // from n on. A negative n empties the table. Surviving entries keep their addresses.
  void Resize(int32_t n);
  // Null when i is outside 0..Size()-1.
  Surface* At(int32_t i);
  const Surface* At(int32_t i) const;

 private:
  std::vector<std::unique_ptr<Surface>> surfaces_;
};

}  // namespace tsumugi
