#include "gfx/polygon_region.h"

#include <algorithm>

namespace tsumugi {

namespace {

// Rows and widths of 32-bit points span up to 2^32 each, so their product needs more than 64
// bits.
__extension__ using Wide = __int128;

// ceil(num / den) for den > 0, exact.
Wide CeilDiv(Wide num, Wide den) {
  Wide q = num / den;
  if (num % den != 0 && num > 0) ++q;
  return q;
}

int32_t ClampToInt32(Wide v) {
  return static_cast<int32_t>(std::clamp<Wide>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

void PolygonRegion::Build(const Point* points, size_t count, const Rect& clip) {
  spans_.clear();
  if (count < 3 || IsRectEmpty(clip)) return;
  int32_t minY = points[0].y, maxY = points[0].y;
  for (size_t i = 1; i < count; ++i) {
    minY = std::min(minY, points[i].y);
    maxY = std::max(maxY, points[i].y);
  }
  const int32_t top = std::max(minY, clip.top);
  const int32_t bottom = std::min(maxY, clip.bottom);
  for (int32_t y = top; y < bottom; ++y) {
    crossings_.clear();
    for (size_t i = 0; i < count; ++i) {
      const Point& a = points[i];
      const Point& b = points[i + 1 == count ? 0 : i + 1];
      if (a.y == b.y) continue;  // a horizontal edge crosses no row
      // Each edge covers the rows from its upper end up to, not including, its lower end: the
      // top half of the top-left rule.
      const bool down = b.y > a.y;
      const Point& upper = down ? a : b;
      const Point& lower = down ? b : a;
      if (y < upper.y || y >= lower.y) continue;
      Wide num =
          Wide{static_cast<int64_t>(y) - upper.y} * (static_cast<int64_t>(lower.x) - upper.x);
      Wide den = static_cast<int64_t>(lower.y) - upper.y;
      crossings_.push_back({ClampToInt32(upper.x + CeilDiv(num, den)), down ? 1 : -1});
    }
    std::sort(crossings_.begin(), crossings_.end(),
              [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
    int32_t winding = 0;
    int32_t start = 0;
    for (const Crossing& c : crossings_) {
      const int32_t before = winding;
      winding += c.winding;
      if (before == 0 && winding != 0) {
        start = c.x;
      } else if (before != 0 && winding == 0) {
        // Pixels from the entering crossing up to, not including, the leaving one: the left
        // half of the top-left rule.
        const int32_t left = std::max(start, clip.left);
        const int32_t right = std::min(c.x, clip.right);
        if (left >= right) continue;
        if (!spans_.empty() && spans_.back().y == y && spans_.back().right >= left) {
          spans_.back().right = std::max(spans_.back().right, right);
        } else {
          spans_.push_back({y, left, right});
        }
      }
    }
  }
}

bool PolygonRegion::Contains(int32_t x, int32_t y) const {
  auto row = std::lower_bound(spans_.begin(), spans_.end(), y,
                              [](const Span& s, int32_t value) { return s.y < value; });
  for (; row != spans_.end() && row->y == y; ++row) {
    if (x >= row->left && x < row->right) return true;
  }
  return false;
}

}  // namespace tsumugi
