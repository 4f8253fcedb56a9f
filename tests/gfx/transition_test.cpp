// The transition kinds step by step on plain surfaces: how many steps each takes, what each
// step copies, and the area it reports.
#include "gfx/transition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "gfx/polygon_region.h"
#include "gfx/surface.h"
#include "surface_fixtures.h"

namespace tsumugi {
namespace {

constexpr uint16_t kOld = 0x0001;

// Every pixel of the target differs from the old image and from its neighbours.
std::unique_ptr<Surface> Target() {
  auto s = MakeSurface(640, 480);
  for (int32_t y = 0; y < 480; ++y) {
    for (int32_t x = 0; x < 640; ++x) s->Row(y)[x] = 0x4000 | ((x * 3 + y * 640) & 0x3FFF);
  }
  return s;
}

// The pixels that differ between two surfaces of the same size.
std::vector<Point> Changes(const Surface& before, const Surface& after) {
  std::vector<Point> out;
  for (int32_t y = 0; y < before.Height(); ++y) {
    const uint16_t *a = before.Row(y), *b = after.Row(y);
    if (std::equal(a, a + before.Width(), b)) continue;
    for (int32_t x = 0; x < before.Width(); ++x) {
      if (a[x] != b[x]) out.push_back({x, y});
    }
  }
  return out;
}

bool Inside(const Rect& r, Point p) {
  return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

// One step of a fresh transition, from the old image to the target, after `before` steps.
struct StepResult {
  std::unique_ptr<Surface> display;
  std::vector<Point> changed;
  Rect area;
  bool finished = false;
};

StepResult StepAfter(int32_t kind, int32_t step) {
  auto back = Target();
  StepResult r;
  r.display = MakeSurface(640, 480, kOld);
  Rect ignored;
  for (int32_t s = 0; s < step; ++s) TransitionStep(*r.display, *back, kind, s, ignored);
  auto before = Clone(*r.display);
  r.finished = TransitionStep(*r.display, *back, kind, step, r.area);
  r.changed = Changes(*before, *r.display);
  return r;
}

struct KindCase {
  int32_t kind;
  int32_t lastStep;
};

class EveryKind : public ::testing::TestWithParam<KindCase> {};

// Each kind draws nothing at step 0, finishes exactly at its last step, never changes a pixel
// outside the area it reports, never changes a pixel twice, and ends on the target image.
TEST_P(EveryKind, RunsFromOldImageToTarget) {
  const KindCase c = GetParam();
  EXPECT_EQ(TransitionLastStep(c.kind), c.lastStep);
  auto back = Target();
  auto display = MakeSurface(640, 480, kOld);
  std::vector<uint8_t> written(640 * 480, 0);
  for (int32_t step = 0; step <= c.lastStep; ++step) {
    auto before = Clone(*display);
    Rect area{1, 1, 0, 0};
    bool finished = TransitionStep(*display, *back, c.kind, step, area);
    ASSERT_EQ(finished, step == c.lastStep) << "step " << step;
    if (step == 0) {
      EXPECT_TRUE(IsRectEmpty(area));
      EXPECT_EQ(area, Rect{});
    }
    EXPECT_TRUE(IsRectEmpty(IntersectRect(area, {0, 0, 640, 480})) ||
                IntersectRect(area, {0, 0, 640, 480}) == area)
        << "area leaves the screen at step " << step;
    for (Point p : Changes(*before, *display)) {
      ASSERT_TRUE(Inside(area, p)) << "step " << step << " pixel " << p.x << "," << p.y;
      ASSERT_EQ(written[p.y * 640 + p.x]++, 0) << "step " << step << " pixel " << p.x << "," << p.y;
    }
  }
  EXPECT_EQ(FirstDifference(*display, *back), "");
}

INSTANTIATE_TEST_SUITE_P(Kinds, EveryKind,
                         ::testing::Values(KindCase{1, 16}, KindCase{2, 16}, KindCase{3, 55},
                                           KindCase{4, 45}, KindCase{5, 16}, KindCase{6, 64},
                                           KindCase{7, 55}, KindCase{8, 49}, KindCase{9, 80},
                                           KindCase{10, 16}, KindCase{11, 16}, KindCase{12, 4},
                                           KindCase{13, 8}, KindCase{14, 240}, KindCase{15, 9},
                                           KindCase{20, 1}, KindCase{-1, 1}),
                         [](const auto& info) {
                           int32_t k = info.param.kind;
                           return k < 0 ? "minus" + std::to_string(-k) : std::to_string(k);
                         });

TEST(TransitionStepTest, KindZeroCopiesEverythingAtOnce) {
  StepResult r = StepAfter(0, 0);
  EXPECT_TRUE(r.finished);
  EXPECT_EQ(r.area, (Rect{0, 0, 640, 480}));
  EXPECT_EQ(r.changed.size(), 640u * 480u);
}

// The rows or columns a step changed, each once.
std::vector<int32_t> Rows(const std::vector<Point>& changed) {
  std::vector<int32_t> rows;
  for (Point p : changed) {
    if (rows.empty() || rows.back() != p.y) rows.push_back(p.y);
  }
  return rows;
}

TEST(TransitionStepTest, WorkedSteps) {
  {
    // Kind 9 at step 1: the 8 x 6 box in the middle.
    StepResult r = StepAfter(9, 1);
    EXPECT_EQ(r.area, (Rect{316, 237, 324, 243}));
    EXPECT_EQ(r.changed.size(), 48u);
    EXPECT_EQ(r.changed.front().x, 316);
    EXPECT_EQ(r.changed.front().y, 237);
    // Step 2 adds exactly the ring around it.
    StepResult ring = StepAfter(9, 2);
    EXPECT_EQ(ring.area, (Rect{312, 234, 328, 246}));
    EXPECT_EQ(ring.changed.size(), 16u * 12u - 48u);
  }
  {
    // Kind 6 at step 1: diameter 12, rows 234..245, of which the first has width 0.
    StepResult r = StepAfter(6, 1);
    std::vector<int32_t> rows = Rows(r.changed);
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front(), 235);
    EXPECT_EQ(rows.back(), 245);
    EXPECT_EQ(rows.size(), 11u);
    EXPECT_EQ(r.area, (Rect{314, 234, 326, 246}));
  }
  {
    // Kind 14 at step 81: rows 2 and 477, the start of the second pass.
    StepResult r = StepAfter(14, 81);
    EXPECT_EQ(Rows(r.changed), (std::vector<int32_t>{2, 477}));
    EXPECT_EQ(r.changed.size(), 1280u);
    EXPECT_EQ(r.area, (Rect{0, 0, 640, 480}));
  }
  {
    // Kind 1 at step 3: columns 2, 18, ..., 626; the area spans them.
    StepResult r = StepAfter(1, 3);
    EXPECT_EQ(r.changed.size(), 40u * 480u);
    for (Point p : r.changed) EXPECT_EQ(p.x % 16, 2);
    EXPECT_EQ(r.area, (Rect{2, 0, 627, 480}));
  }
  {
    // Kind 20 and -1: nothing at step 0, everything at step 1.
    for (int32_t kind : {20, -1}) {
      EXPECT_FALSE(StepAfter(kind, 0).finished);
      StepResult r = StepAfter(kind, 1);
      EXPECT_TRUE(r.finished);
      EXPECT_EQ(r.changed.size(), 640u * 480u);
    }
  }
}

TEST(TransitionStepTest, DitherStagesCopyTheirCellPositions) {
  struct Case {
    int32_t kind, step;
    std::vector<Point> positions;  // (column, row) inside the cell
    int32_t cell;
  };
  const Case cases[] = {
      {12, 1, {{3, 0}, {1, 2}, {3, 2}, {1, 0}}, 4},
      {13, 2, {{3, 2}, {1, 0}}, 4},
      {5, 6, {{3, 3}}, 4},
      {15, 1, {{0, 0}}, 3},
      {15, 9, {{2, 1}}, 3},
  };
  for (const Case& c : cases) {
    StepResult r = StepAfter(c.kind, c.step);
    size_t cells = static_cast<size_t>((640 + c.cell - 1) / c.cell) * ((480 + c.cell - 1) / c.cell);
    size_t expected = 0;
    for (int32_t y = 0; y < 480; ++y) {
      for (int32_t x = 0; x < 640; ++x) {
        for (Point p : c.positions) expected += (x % c.cell == p.x && y % c.cell == p.y);
      }
    }
    EXPECT_EQ(r.changed.size(), expected) << "kind " << c.kind;
    EXPECT_LE(expected, cells * c.positions.size());
    for (Point p : r.changed) {
      bool listed = false;
      for (Point q : c.positions) listed |= (p.x % c.cell == q.x && p.y % c.cell == q.y);
      ASSERT_TRUE(listed) << "kind " << c.kind << " pixel " << p.x << "," << p.y;
    }
  }
}

TEST(TransitionStepTest, StripsAndBlocksAdvanceOneStageEach) {
  // Kind 7 at step 3: strips 0, 1, 2 at stages 2, 1, 0 of pattern A, one pixel per cell each.
  StepResult strips = StepAfter(7, 3);
  EXPECT_EQ(strips.area, (Rect{0, 0, 48, 480}));
  EXPECT_EQ(strips.changed.size(), 3u * 4u * 120u);
  // Kind 8 at step 2: blocks (0,0) at stage 1 and (1,0), (0,1) at stage 0.
  StepResult blocks = StepAfter(8, 2);
  EXPECT_EQ(blocks.area, (Rect{0, 0, 64, 64}));
  EXPECT_EQ(blocks.changed.size(), 3u * 64u);
}

TEST(TransitionStepTest, WipesSweepFromStraightUp) {
  // Kind 10 at step 1: the slice clockwise from straight up, right of the centre column.
  StepResult clock = StepAfter(10, 1);
  ASSERT_FALSE(clock.changed.empty());
  for (Point p : clock.changed) {
    ASSERT_GE(p.x, 320);
    ASSERT_LT(p.y, 240);
  }
  // Kind 11 at step 1: the wedges at 213.75 to 225 degrees (lower left) and opposite (upper
  // right); the later steps sweep counter-clockwise towards straight down and up.
  StepResult wedges = StepAfter(11, 1);
  bool lowerLeft = false, upperRight = false;
  for (Point p : wedges.changed) {
    lowerLeft |= p.x < 320 && p.y > 280;
    upperRight |= p.x > 320 && p.y < 200;
    ASSERT_FALSE(p.x < 310 && p.y < 230) << p.x << "," << p.y;
  }
  EXPECT_TRUE(lowerLeft);
  EXPECT_TRUE(upperRight);
}

TEST(TransitionStepTest, SmallerSurfacesAreClipped) {
  auto display = MakeSurface(100, 50, kOld);
  auto back = MakeSurface(60, 80, 0x7FFF);
  for (int32_t kind = 0; kind <= 16; ++kind) {
    for (int32_t step = 0; step <= TransitionLastStep(kind); ++step) {
      Rect area;
      TransitionStep(*display, *back, kind, step, area);
      EXPECT_TRUE(IsRectEmpty(area) || (area.right <= 60 && area.bottom <= 50)) << kind;
    }
  }
  EXPECT_EQ(display->Row(0)[99], kOld);
  EXPECT_EQ(display->Row(49)[59], 0x7FFF);
}

}  // namespace
}  // namespace tsumugi
