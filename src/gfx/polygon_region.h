// A polygon clip region, scan-converted by the engine itself: the pixels that the non-zero
// winding rule puts inside a polygon of integer vertices, as horizontal spans.
//
// Pixel (x, y) is sampled at the lattice point (x, y), its top-left corner. A sample exactly on
// an edge belongs to the region when the region lies to its right or below it (the top-left
// rule), so a polygon from (0, 0) to (10, 10) holds pixels 0..9 in each direction, and two
// polygons that share an edge divide its pixels between them without a gap or an overlap.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/rect.h"

namespace tsumugi {

struct Point {
  int32_t x = 0;
  int32_t y = 0;
};

// Pixels left <= x < right of row y.
struct Span {
  int32_t y = 0;
  int32_t left = 0;
  int32_t right = 0;
};

class PolygonRegion {
 public:
  // The region of the closed polygon through the points (the last joins the first), clipped
  // to `clip`. Fewer than three points give an empty region. Never fails.
  void Build(const Point* points, size_t count, const Rect& clip);

  // Sorted by row, then left to right; spans of one row neither touch nor overlap.
  const std::vector<Span>& Spans() const { return spans_; }
  bool Contains(int32_t x, int32_t y) const;
  bool Empty() const { return spans_.empty(); }

 private:
  struct Crossing {
    int32_t x;        // the first pixel at or right of the edge on this row
    int32_t winding;  // +1 edge going down, -1 going up
  };

  std::vector<Span> spans_;
  std::vector<Crossing> crossings_;  // scratch of one row, kept to save allocations
};

}  // namespace tsumugi
