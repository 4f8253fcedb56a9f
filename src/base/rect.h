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

// The rectangle moved by (dx, dy); coordinates wrap around as 32-bit integers do in scripts.
inline Rect OffsetRect(const Rect& r, int32_t dx, int32_t dy) {
  auto add = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
  };
  return {add(r.left, dx), add(r.top, dy), add(r.right, dx), add(r.bottom, dy)};
}

// The rectangle at (x, y) of w by h, its far edges held at the 32-bit limit rather than
// overflowing.
inline Rect AreaRect(int32_t x, int32_t y, int32_t w, int32_t h) {
  auto edge = [](int32_t a, int32_t b) {
    return static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} + b, INT32_MIN, INT32_MAX));
  };
  return {x, y, edge(x, w), edge(y, h)};
}

}  // namespace tsumugi
