// Any bytes as a transition step on surfaces of any small size, and as a polygon of any
// coordinates: the step changes no pixel outside the area it reports and never reaches outside
// either surface; the region's spans stay inside the clip, in order, and agree with Contains.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "gfx/compositing_kernels.h"
#include "gfx/polygon_region.h"
#include "gfx/surface.h"
#include "gfx/transition.h"

namespace {

using namespace tsumugi;

void Check(bool condition) {
  if (!condition) std::abort();
}

struct Reader {
  const uint8_t* data;
  size_t size;
  int32_t Int() {
    uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
      v = v << 8 | (size > 0 ? *data : 0);
      if (size > 0) ++data, --size;
    }
    return static_cast<int32_t>(v);
  }
};

void FuzzStep(Reader& in) {
  const int32_t kind = in.Int() % 24 - 2;
  const int32_t step = in.Int();
  const uint32_t sizes = static_cast<uint32_t>(in.Int());
  // Sizes around and beyond the screen's, kept small enough to run fast.
  const int32_t dw = 1 + sizes % 700, dh = 1 + (sizes >> 10) % 520;
  const int32_t bw = 1 + (sizes >> 20) % 700, bh = 1 + static_cast<int32_t>((sizes >> 2) % 520);
  Surface display, back;
  Check(display.Create(dw, dh) && back.Create(bw, bh));
  display.Fill(0, 0, dw, dh, 0x000000);
  back.Fill(0, 0, bw, bh, 0xFFFFFF);
  Rect area;
  TransitionStep(display, back, kind, step, area);
  for (int32_t y = 0; y < dh; ++y) {
    for (int32_t x = 0; x < dw; ++x) {
      if (display.Row(y)[x] == 0) continue;
      Check(x >= area.left && x < area.right && y >= area.top && y < area.bottom);
      Check(x < bw && y < bh);
    }
  }
}

void FuzzRegion(Reader& in) {
  const size_t count = static_cast<uint32_t>(in.Int()) % 9;
  std::vector<Point> points(count);
  for (Point& p : points) {
    // Mostly near the screen, sometimes anywhere in the 32-bit range.
    const int32_t x = in.Int(), y = in.Int();
    const bool far = (x & 0x40000000) != 0;
    p = far ? Point{x, y} : Point{x % 900 - 130, y % 700 - 110};
  }
  const Rect clip{0, 0, 640, 480};
  PolygonRegion region;
  region.Build(points.data(), points.size(), clip);
  const Span* previous = nullptr;
  for (const Span& s : region.Spans()) {
    Check(s.left < s.right && s.left >= clip.left && s.right <= clip.right);
    Check(s.y >= clip.top && s.y < clip.bottom);
    if (previous) Check(s.y > previous->y || (s.y == previous->y && s.left > previous->right));
    Check(region.Contains(s.left, s.y) && region.Contains(s.right - 1, s.y));
    previous = &s;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SetCompositingPath(FastestCompositingPath());
  Reader in{data, size};
  if (size > 0 && (data[0] & 1)) {
    FuzzStep(in);
  } else {
    FuzzRegion(in);
  }
  return 0;
}
