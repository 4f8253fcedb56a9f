#include "gfx/transition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "gfx/fixed_trig.h"
#include "gfx/polygon_region.h"
#include "gfx/surface.h"

namespace tsumugi {

namespace {

// The kinds are laid out for the 640 x 480 screen whatever the surfaces' sizes.
constexpr int32_t kScreenWidth = 640;
constexpr int32_t kScreenHeight = 480;
constexpr int32_t kCentreX = 320;
constexpr int32_t kCentreY = 240;
// Radius of the region wipes: floor(sqrt(160000) x 1.1), past the screen's corners (400 away).
constexpr int32_t kWipeRadius = 440;

// d = s where the mask is set, for n pixels; the loop vectorizes.
void MergeMasked(uint16_t* __restrict d, const uint16_t* __restrict s, const uint16_t* mask,
                 int32_t n) {
  for (int32_t i = 0; i < n; ++i) {
    d[i] = static_cast<uint16_t>((d[i] & ~mask[i]) | (s[i] & mask[i]));
  }
}

// The same for a mask that repeats every four pixels, starting at a pixel whose column is a
// multiple of four: one constant 64-bit word, so the loop reads only the two rows.
void MergeMasked4(uint16_t* __restrict d, const uint16_t* __restrict s, uint64_t mask, int32_t n) {
  int32_t i = 0;
  for (; i + 4 <= n; i += 4) {
    uint64_t dv, sv;
    std::memcpy(&dv, d + i, sizeof dv);
    std::memcpy(&sv, s + i, sizeof sv);
    dv = (dv & ~mask) | (sv & mask);
    std::memcpy(d + i, &dv, sizeof dv);
  }
  uint16_t lanes[4];
  std::memcpy(lanes, &mask, sizeof mask);
  for (; i < n; ++i) {
    if (lanes[i & 3]) d[i] = s[i];
  }
}

// A dither cell position (column, row).
struct CellPosition {
  uint8_t column;
  uint8_t row;
};

constexpr CellPosition kPatternA[16] = {{3, 0}, {1, 2}, {3, 2}, {1, 0}, {2, 1}, {0, 3},
                                        {2, 3}, {0, 1}, {3, 1}, {1, 3}, {3, 3}, {1, 1},
                                        {2, 0}, {0, 2}, {2, 2}, {0, 0}};
constexpr CellPosition kPatternD[9] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 1},
                                       {1, 0}, {1, 2}, {0, 1}, {2, 1}};
constexpr CellPosition kPatternE[16] = {{0, 0}, {2, 2}, {2, 0}, {0, 2}, {1, 1}, {3, 3},
                                        {3, 1}, {1, 3}, {1, 0}, {3, 2}, {3, 0}, {1, 2},
                                        {0, 1}, {2, 3}, {2, 1}, {0, 3}};

// One stage of a dither pattern: for each row of the cell, a bit per column to copy.
struct Stage {
  int32_t cell = 4;
  uint8_t rows[4] = {0, 0, 0, 0};
};

// Stage `stage` of a pattern whose stages hold `perStage` consecutive positions of `positions`;
// a stage outside the pattern copies nothing.
Stage MakeStage(const CellPosition* positions, int32_t count, int32_t cell, int32_t perStage,
                int32_t stage) {
  Stage result;
  result.cell = cell;
  if (stage < 0 || stage >= count / perStage) return result;
  for (int32_t i = stage * perStage; i < (stage + 1) * perStage; ++i) {
    result.rows[positions[i].row] |= static_cast<uint8_t>(1u << positions[i].column);
  }
  return result;
}

Stage StageA(int32_t k) { return MakeStage(kPatternA, 16, 4, 1, k); }

class StepPainter {
 public:
  StepPainter(Surface& display, const Surface& back)
      : display_(display),
        back_(back),
        bounds_{0, 0, std::min({display.Width(), back.Width(), kScreenWidth}),
                std::min({display.Height(), back.Height(), kScreenHeight})} {}

  const Rect& Bounds() const { return bounds_; }

  // Copies a rectangle; returns it clipped, for the area.
  Rect Copy(const Rect& r) {
    Rect c = IntersectRect(r, bounds_);
    if (!IsRectEmpty(c)) {
      display_.Copy(c.left, c.top, c.Width(), c.Height(), back_, c.left, c.top);
    }
    return c;
  }
  Rect CopyArea(int32_t x, int32_t y, int32_t w, int32_t h) { return Copy({x, y, x + w, y + h}); }

  // Copies the pixels of a rectangle whose position in their cell (cells aligned to multiples
  // of the cell size) belongs to the stage. Returns the rectangle clipped. Only the rows of
  // the cell that hold a position are visited; each is merged through a mask of the row's
  // width, which the compiler turns into wide vector operations.
  Rect CopyStage(const Rect& r, const Stage& stage) {
    Rect c = IntersectRect(r, bounds_);
    if (IsRectEmpty(c)) return c;
    const int32_t cell = stage.cell;
    const int32_t width = c.Width();
    for (int32_t row = 0; row < cell; ++row) {
      const uint32_t bits = stage.rows[row];
      if (bits == 0) continue;
      for (int32_t i = 0, column = c.left % cell; i < width; ++i) {
        mask_[i] = (bits >> column & 1) ? 0xFFFF : 0;
        if (++column == cell) column = 0;
      }
      uint64_t mask4;
      std::memcpy(&mask4, mask_, sizeof mask4);
      for (int32_t y = c.top + (row - c.top % cell + cell) % cell; y < c.bottom; y += cell) {
        if (cell == 4 && c.left % 4 == 0) {
          MergeMasked4(display_.Row(y) + c.left, back_.Row(y) + c.left, mask4, width);
        } else {
          MergeMasked(display_.Row(y) + c.left, back_.Row(y) + c.left, mask_, width);
        }
      }
    }
    return c;
  }

  // Columns one pixel wide over the rows top..bottom, walked row by row so that each row's
  // memory is visited once.
  Rect CopyColumns(const int32_t* xs, int32_t count, int32_t top, int32_t bottom) {
    int32_t columns[kScreenWidth];
    int32_t n = 0;
    Rect area;
    for (int32_t i = 0; i < count && n < kScreenWidth; ++i) {
      Rect c = IntersectRect({xs[i], top, xs[i] + 1, bottom}, bounds_);
      if (IsRectEmpty(c)) continue;
      columns[n++] = xs[i];
      area = UnionRect(area, c);
    }
    for (int32_t y = area.top; y < area.bottom; ++y) {
      uint16_t* d = display_.Row(y);
      const uint16_t* s = back_.Row(y);
      for (int32_t i = 0; i < n; ++i) d[columns[i]] = s[columns[i]];
    }
    return area;
  }

  // The pixels of the display inside a polygon region.
  void CopyRegion(const PolygonRegion& region) {
    for (const Span& span : region.Spans()) {
      std::memcpy(display_.Row(span.y) + span.left, back_.Row(span.y) + span.left,
                  static_cast<size_t>(span.right - span.left) * sizeof(uint16_t));
    }
  }

 private:
  Surface& display_;
  const Surface& back_;
  Rect bounds_;
  uint16_t mask_[kScreenWidth];  // one cell row of a stage, across the rectangle
};

// The point at `angle` on the wipe circle; the shifts round toward minus infinity.
Point WipePoint(int32_t angle) {
  const int64_t dx = static_cast<int64_t>(FixedSin(angle)) * kWipeRadius;
  const int64_t dy = static_cast<int64_t>(FixedCos(angle)) * kWipeRadius;
  return {kCentreX + static_cast<int32_t>(dx >> 16), kCentreY - static_cast<int32_t>(dy >> 16)};
}

// The waves: strip i shows its line k = s - 1 - i (k up to 16, which is the first line of
// the next strip again), columns or rows.
Rect Wave(StepPainter& p, int32_t s, bool columns) {
  int32_t lines[17];
  int32_t n = 0;
  const int32_t limit = columns ? kScreenWidth : kScreenHeight;
  for (int32_t i = std::max(0, s - 17); i <= s - 1 && 16 * i < limit; ++i) {
    lines[n++] = 16 * i + (s - 1 - i);
  }
  if (columns) return p.CopyColumns(lines, n, 0, kScreenHeight);
  Rect area;
  for (int32_t i = 0; i < n; ++i) area = UnionRect(area, p.CopyArea(0, lines[i], kScreenWidth, 1));
  return area;
}

Rect Iris(StepPainter& p, int32_t s) {
  const int32_t d = s * 800 / 64;
  const int32_t r = d / 2;
  const int64_t radiusSquared = static_cast<int64_t>(d) * d / 4;
  for (int32_t y = std::max(kCentreY - r, 0); y < kCentreY + r && y < kScreenHeight; ++y) {
    const int64_t e = y - kCentreY;
    const int32_t w =
        static_cast<int32_t>(2.0 * std::sqrt(static_cast<double>(radiusSquared - e * e)));
    p.CopyArea(kCentreX - w / 2, y, w, 1);
  }
  return IntersectRect({kCentreX - r, kCentreY - r, kCentreX - r + d, kCentreY - r + d},
                       p.Bounds());
}

Rect Box(StepPainter& p, int32_t s) {
  const int32_t x0 = 4 * (80 - s), y0 = 3 * (80 - s), w = 8 * s, h = 6 * s;
  p.CopyArea(x0, y0, w, 3);
  p.CopyArea(x0, y0 + h - 3, w, 3);
  p.CopyArea(x0, y0 + 3, 4, h - 6);
  p.CopyArea(x0 + w - 4, y0 + 3, 4, h - 6);
  return IntersectRect({x0, y0, x0 + w, y0 + h}, p.Bounds());
}

Rect RegionWipe(StepPainter& p, const Point* points, size_t count) {
  PolygonRegion region;
  region.Build(points, count, p.Bounds());
  p.CopyRegion(region);
  return p.Bounds();
}

}  // namespace

int32_t TransitionLastStep(int32_t kind) {
  using K = TransitionKind;
  switch (static_cast<TransitionKind>(kind)) {
    case K::Cut:
      return 0;
    case K::ColumnBlinds:
    case K::RowBlinds:
    case K::Dissolve:
    case K::ClockWipe:
    case K::DoubleWedgeWipe:
      return 16;
    case K::ColumnWave:
    case K::DissolveSweep:
      return 55;
    case K::RowWave:
      return 45;
    case K::Iris:
      return 64;
    case K::DiagonalDissolve:
      return 49;
    case K::GrowingBox:
      return 80;
    case K::FourStepDissolve:
      return 4;
    case K::EightStepDissolve:
      return 8;
    case K::Interlace:
      return 240;
    case K::NineStepDissolve:
      return 9;
    default:
      return 1;
  }
}

bool TransitionStep(Surface& display, const Surface& back, int32_t kind, int32_t step, Rect& area) {
  using K = TransitionKind;
  area = Rect{};
  if (step <= 0 && kind != static_cast<int32_t>(K::Cut)) return false;
  StepPainter p(display, back);
  const Rect screen = IntersectRect({0, 0, kScreenWidth, kScreenHeight}, p.Bounds());
  // A step past the last one draws the last one again.
  const int32_t s = std::min(step, TransitionLastStep(kind));
  switch (static_cast<TransitionKind>(kind)) {
    case K::ColumnBlinds: {
      int32_t xs[40];
      for (int32_t n = 0; n < 40; ++n) xs[n] = s - 1 + 16 * n;
      area = p.CopyColumns(xs, 40, 0, kScreenHeight);
      break;
    }
    case K::RowBlinds:
      for (int32_t n = 0; n < 30; ++n) {
        area = UnionRect(area, p.CopyArea(0, s - 1 + 16 * n, kScreenWidth, 1));
      }
      break;
    case K::ColumnWave:
      area = Wave(p, s, true);
      break;
    case K::RowWave:
      area = Wave(p, s, false);
      break;
    case K::Dissolve:
      area = p.CopyStage(screen, MakeStage(kPatternE, 16, 4, 1, s - 1));
      break;
    case K::Iris:
      area = Iris(p, s);
      break;
    case K::DissolveSweep:
      for (int32_t i = std::max(0, s - 16); i <= s - 1 && 16 * i < kScreenWidth; ++i) {
        area = UnionRect(area,
                         p.CopyStage({16 * i, 0, 16 * i + 16, kScreenHeight}, StageA(s - 1 - i)));
      }
      break;
    case K::DiagonalDissolve:
      for (int32_t r = 0; r < 15; ++r) {
        for (int32_t c = 0; c < 20; ++c) {
          const int32_t k = s - 1 - r - c;
          if (k < 0 || k > 15) continue;
          area =
              UnionRect(area, p.CopyStage({32 * c, 32 * r, 32 * c + 32, 32 * r + 32}, StageA(k)));
        }
      }
      break;
    case K::GrowingBox:
      area = Box(p, s);
      break;
    case K::ClockWipe: {
      const Point slice[] = {{kCentreX, kCentreY}, WipePoint(256 * (s - 1)), WipePoint(256 * s)};
      area = RegionWipe(p, slice, 3);
      break;
    }
    case K::DoubleWedgeWipe: {
      const Point wedges[] = {WipePoint(128 * (20 - s)), WipePoint(128 * (21 - s)),
                              WipePoint(128 * (37 - s)), WipePoint(128 * (36 - s))};
      area = RegionWipe(p, wedges, 4);
      break;
    }
    case K::FourStepDissolve:
      area = p.CopyStage(screen, MakeStage(kPatternA, 16, 4, 4, s - 1));
      break;
    case K::EightStepDissolve:
      area = p.CopyStage(screen, MakeStage(kPatternA, 16, 4, 2, s - 1));
      break;
    case K::Interlace: {
      // Three passes of every sixth row: the even rows from the top, the odd ones from the
      // bottom.
      const int32_t y = 6 * (s - 1) - 478 * ((s - 1) / 80);
      p.CopyArea(0, y, kScreenWidth, 1);
      p.CopyArea(0, kScreenHeight - 1 - y, kScreenWidth, 1);
      area = screen;
      break;
    }
    case K::NineStepDissolve:
      area = p.CopyStage(screen, MakeStage(kPatternD, 9, 3, 1, s - 1));
      break;
    case K::Cut:
    default:  // and every kind that does not exist, in one step
      area = p.Copy(screen);
      break;
  }
  return s >= TransitionLastStep(kind);
}

}  // namespace tsumugi
