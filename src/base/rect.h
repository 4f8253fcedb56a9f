// Window-style rectangle (right and bottom exclusive) with the union and emptiness rules the
// dirty-rectangle bookkeeping uses.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tsumugi {

struct Rect {
  int32_t left = 0, top = 0, right = 0, bottom = 0;

  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const Rect&) const = default;
};

inline bool IsRectEmpty(const Rect& r) { return r.right <= r.left || r.bottom <= r.top; }

inline Rect UnionRect(const Rect& a, const Rect& b) {
  if (IsRectEmpty(a)) return IsRectEmpty(b) ? Rect{} : b;
  if (IsRectEmpty(b)) return a;
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

inline Rect IntersectRect(const Rect& a, const Rect& b) {
  Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
         std::min(a.bottom, b.bottom)};
  return IsRectEmpty(r) ? Rect{} : r;
}

}  // namespace tsumugi
