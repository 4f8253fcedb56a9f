#include "gfx/polygon_region.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsumugi {
namespace {

const Rect kScreen{0, 0, 640, 480};

int64_t Area(const PolygonRegion& region) {
  int64_t n = 0;
  for (const Span& s : region.Spans()) n += s.right - s.left;
  return n;
}

TEST(PolygonRegionTest, RectangleHoldsTopAndLeftEdgesOnly) {
  PolygonRegion region;
  const Point square[] = {{2, 3}, {12, 3}, {12, 13}, {2, 13}};
  region.Build(square, 4, kScreen);
  EXPECT_EQ(Area(region), 100);
  EXPECT_TRUE(region.Contains(2, 3));
  EXPECT_TRUE(region.Contains(11, 12));
  EXPECT_FALSE(region.Contains(12, 5));
  EXPECT_FALSE(region.Contains(5, 13));
  EXPECT_FALSE(region.Contains(1, 5));
  EXPECT_FALSE(region.Contains(5, 2));
  // The direction of travel does not matter.
  const Point reversed[] = {{2, 13}, {12, 13}, {12, 3}, {2, 3}};
  PolygonRegion other;
  other.Build(reversed, 4, kScreen);
  EXPECT_EQ(Area(other), 100);
}

TEST(PolygonRegionTest, TriangleSamplesCornersOfPixels) {
  // Right triangle with legs of 4. The hypotenuse x + y = 4 is a right edge, so its own
  // samples are outside: row y holds x < 4 - y.
  PolygonRegion region;
  const Point triangle[] = {{0, 0}, {4, 0}, {0, 4}};
  region.Build(triangle, 3, kScreen);
  ASSERT_EQ(region.Spans().size(), 4u);
  for (int32_t y = 0; y < 4; ++y) {
    EXPECT_EQ(region.Spans()[y].y, y);
    EXPECT_EQ(region.Spans()[y].left, 0);
    EXPECT_EQ(region.Spans()[y].right, 4 - y);
  }
  // A slope that is not whole: (0,0)-(3,0)-(0,2). Row 1 has the edge at x = 1.5: pixels 0 and 1.
  const Point shallow[] = {{0, 0}, {3, 0}, {0, 2}};
  region.Build(shallow, 3, kScreen);
  ASSERT_EQ(region.Spans().size(), 2u);
  EXPECT_EQ(region.Spans()[0].right, 3);
  EXPECT_EQ(region.Spans()[1].right, 2);
}

TEST(PolygonRegionTest, NonZeroWindingFillsBothLobesAndOverlaps) {
  // A bow-tie: its two lobes wind in opposite directions and both are inside.
  PolygonRegion region;
  const Point bowTie[] = {{0, 0}, {10, 10}, {10, 0}, {0, 10}};
  region.Build(bowTie, 4, kScreen);
  EXPECT_TRUE(region.Contains(1, 5));
  EXPECT_TRUE(region.Contains(8, 5));
  EXPECT_FALSE(region.Contains(5, 1));
  EXPECT_FALSE(region.Contains(5, 9));
  // A pentagram drawn in one stroke: its centre winds twice and is still inside (even-odd
  // would leave it out).
  const Point star[] = {{50, 0}, {79, 90}, {2, 35}, {98, 35}, {21, 90}};
  region.Build(star, 5, kScreen);
  EXPECT_TRUE(region.Contains(50, 50));
  EXPECT_TRUE(region.Contains(50, 10));
}

TEST(PolygonRegionTest, SharedEdgesSplitPixelsWithoutGapOrOverlap) {
  // A fan of triangles around a centre covers the square exactly once.
  const Point centre{37, 41};
  const std::vector<Point> ring = {{0, 0},   {23, 0}, {80, 0}, {80, 17}, {80, 80},
                                   {51, 80}, {0, 80}, {0, 66}, {0, 9}};
  const Rect clip{0, 0, 80, 80};
  std::vector<int> count(80 * 80, 0);
  for (size_t i = 0; i < ring.size(); ++i) {
    const Point tri[] = {centre, ring[i], ring[(i + 1) % ring.size()]};
    PolygonRegion region;
    region.Build(tri, 3, clip);
    for (const Span& s : region.Spans()) {
      for (int32_t x = s.left; x < s.right; ++x) ++count[s.y * 80 + x];
    }
  }
  for (int32_t i = 0; i < 80 * 80; ++i)
    ASSERT_EQ(count[i], 1) << "pixel " << i % 80 << "," << i / 80;
}

TEST(PolygonRegionTest, ClipAndDegenerateInput) {
  PolygonRegion region;
  const Point huge[] = {{-1000, -1000}, {5000, -1000}, {5000, 5000}, {-1000, 5000}};
  region.Build(huge, 4, kScreen);
  EXPECT_EQ(Area(region), 640 * 480);
  EXPECT_EQ(region.Spans().front().left, 0);
  EXPECT_EQ(region.Spans().back().right, 640);
  const Point line[] = {{0, 0}, {10, 10}, {20, 20}};
  region.Build(line, 3, kScreen);
  EXPECT_TRUE(region.Empty());
  region.Build(huge, 2, kScreen);
  EXPECT_TRUE(region.Empty());
  const Point far[] = {{INT32_MIN / 2, 0}, {INT32_MAX / 2, 0}, {0, 100}};
  region.Build(far, 3, kScreen);
  EXPECT_TRUE(region.Contains(0, 0));
  EXPECT_TRUE(region.Contains(639, 50));
}

TEST(PolygonRegionTest, EdgesAcrossTheWhole32BitRangeAreExact) {
  PolygonRegion region;
  // Corners at the ends of the range: every row and width is wider than 32 bits can hold.
  const Point whole[] = {{INT32_MIN, INT32_MIN},
                         {INT32_MAX, INT32_MIN},
                         {INT32_MAX, INT32_MAX},
                         {INT32_MIN, INT32_MAX}};
  region.Build(whole, 4, kScreen);
  EXPECT_EQ(Area(region), 640 * 480);
  // The diagonal from one corner of the range to the other passes (0, 0) and (1, 1) exactly;
  // the triangle lies to its left, so the pixels on it are outside.
  const Point half[] = {{INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}};
  region.Build(half, 3, kScreen);
  EXPECT_FALSE(region.Contains(0, 0));
  EXPECT_FALSE(region.Contains(1, 1));
  EXPECT_TRUE(region.Contains(0, 1));
  EXPECT_TRUE(region.Contains(100, 101));
  EXPECT_FALSE(region.Contains(101, 100));
}

}  // namespace
}  // namespace tsumugi
