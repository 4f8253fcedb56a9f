// Worked values of the compositing operations, their clipping and their level ends, run on every
// kernel set the CPU has.
#include <array>
#include <functional>

#include "gfx/clip_rect.h"
#include "gfx/compositing_kernels.h"
#include "gfx/reference_compositing.h"
#include "surface_fixtures.h"

namespace tsumugi {
namespace {

constexpr ColourRef kWhite = 0xFFFFFF;
constexpr uint16_t kWhite555 = 0x7FFF;

void ForEachPath(const std::function<void()>& body) {
  for (CompositingPath path :
       {CompositingPath::Portable, CompositingPath::Avx2, CompositingPath::Avx512}) {
    if (!SetCompositingPath(path)) continue;
    SCOPED_TRACE(ActiveKernels().name);
    body();
  }
  SetCompositingPath(FastestCompositingPath());
}

// A surface whose pixel values say where they are, so a misplaced copy shows.
std::unique_ptr<Surface> Numbered(int32_t w, int32_t h) {
  auto s = MakeSurface(w, h);
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) s->Row(y)[x] = static_cast<uint16_t>((y * 131 + x) & 0x7FFF);
  }
  return s;
}

bool AllPixels(const Surface& s, uint16_t p) {
  for (int32_t y = 0; y < s.Height(); ++y) {
    for (int32_t x = 0; x < s.Width(); ++x) {
      if (s.Row(y)[x] != p) return false;
    }
  }
  return true;
}

class Compositing : public testing::Test {
 protected:
};

TEST(ClipBlitRect, FollowsTheSourceThenTheDestination) {
  using Values = std::array<int32_t, 6>;  // x, y, w, h, sx, sy
  struct Case {
    Values in;
    bool ok;
    Values out;
  };
  // Destination 10 x 8, source 6 x 5.
  const Case cases[] = {
      {{0, 0, 0, 3, 0, 0}, false, {}},                    // empty width
      {{0, 0, 3, -1, 0, 0}, false, {}},                   // negative height
      {{0, 0, 3, 3, 6, 0}, false, {}},                    // source column past the end
      {{0, 0, 3, 3, 0, 5}, false, {}},                    // source row past the end
      {{1, 1, 5, 3, -2, 0}, true, {3, 1, 3, 3, 0, 0}},    // left of the source: dest moves
      {{0, 0, 2, 3, -2, 0}, false, {}},                   // entirely left of the source
      {{0, 0, 5, 3, 4, 0}, true, {0, 0, 2, 3, 4, 0}},     // cut at the source's right edge
      {{0, 0, 100, 3, -1, 0}, true, {1, 0, 6, 3, 0, 0}},  // then no wider than the source
      {{0, 2, 3, 9, 0, -1}, true, {0, 3, 3, 5, 0, 0}},    // above the source, cut below
      {{10, 0, 3, 3, 0, 0}, false, {}},                   // destination column past the end
      {{0, 8, 3, 3, 0, 0}, false, {}},                    // destination row past the end
      {{-2, 0, 5, 3, 0, 0}, true, {0, 0, 3, 3, 2, 0}},    // left of the destination
      {{-6, 0, 6, 3, 0, 0}, false, {}},                   // entirely left of the destination
      {{8, 6, 5, 4, 0, 0}, true, {8, 6, 2, 2, 0, 0}},     // cut at the far edges
      {{1, -3, 4, 5, 1, 0}, true, {1, 0, 4, 2, 1, 3}},    // above the destination
  };
  for (const Case& c : cases) {
    auto [x, y, w, h, sx, sy] = c.in;
    bool ok = ClipBlitRect(x, y, w, h, 10, 8, sx, sy, 6, 5);
    SCOPED_TRACE(testing::PrintToString(c.in));
    ASSERT_EQ(ok, c.ok);
    if (ok) {
      EXPECT_EQ((Values{x, y, w, h, sx, sy}), c.out);
    }
  }
  // The extremes of 32 bits neither overflow nor pass.
  int32_t x = INT32_MIN, y = 0, w = INT32_MAX, h = 1, sx = 0, sy = 0;
  EXPECT_FALSE(ClipBlitRect(x, y, w, h, 10, 8, sx, sy, 6, 5));
  x = 5, w = INT32_MAX, sx = INT32_MIN + 1;
  EXPECT_FALSE(ClipBlitRect(x, y, w, h, 10, 8, sx, sy, 6, 5));
}

TEST(ClipFillRect, CutsToTheDestination) {
  int32_t x = -3, y = 6, w = 20, h = 5;
  ASSERT_TRUE(ClipFillRect(x, y, w, h, 10, 8));
  EXPECT_EQ((std::array{x, y, w, h}), (std::array{0, 6, 10, 2}));
  x = -3, y = 0, w = 3, h = 1;
  EXPECT_FALSE(ClipFillRect(x, y, w, h, 10, 8));
  x = 0, y = 0, w = 1, h = 1;
  EXPECT_FALSE(ClipFillRect(x, y, w, h, 0, 8));  // a surface never created
}

TEST_F(Compositing, BlendOfWhiteOnBlackAtLevel128IsChannel15) {
  ForEachPath([] {
    auto dst = MakeSurface(37, 3, 0);
    auto src = MakeSurface(37, 3, kWhite555);
    ASSERT_TRUE(dst->BlendCopy(0, 0, 37, 3, *src, 0, 0, 128));
    EXPECT_TRUE(AllPixels(*dst, 0x3DEF));
    auto filled = MakeSurface(37, 3, 0);
    ASSERT_TRUE(filled->BlendFill(0, 0, 37, 3, kWhite, 128));
    EXPECT_TRUE(AllPixels(*filled, 0x3DEF));
  });
}

// Levels 1..8 scale to table level 0; 9 is the first that reaches 1.
TEST_F(Compositing, LowLevelsScaleToNothing) {
  ForEachPath([] {
    auto src = MakeSurface(20, 2, kWhite555);
    auto blended = MakeSurface(20, 2, 0x1234);
    ASSERT_TRUE(blended->BlendCopy(0, 0, 20, 2, *src, 0, 0, 5));
    EXPECT_TRUE(AllPixels(*blended, 0x1234));
    auto darkened = MakeSurface(20, 2, 0x1234);
    ASSERT_TRUE(darkened->DarkenCopy(0, 0, 20, 2, *src, 0, 0, 8));
    EXPECT_TRUE(AllPixels(*darkened, 0));
    ASSERT_TRUE(darkened->DarkenCopy(0, 0, 20, 2, *src, 0, 0, 9));
    EXPECT_TRUE(AllPixels(*darkened, 0x0421));
  });
}

TEST_F(Compositing, LevelEnds) {
  ForEachPath([] {
    auto src = Numbered(24, 4);
    auto copied = MakeSurface(24, 4, 0x0155);
    ASSERT_TRUE(copied->Copy(0, 0, 24, 4, *src, 0, 0));
    for (int32_t level : {255, 256, -1, INT32_MIN}) {
      SCOPED_TRACE(level);
      auto dst = MakeSurface(24, 4, 0x0155);
      ASSERT_TRUE(dst->BlendCopy(0, 0, 24, 4, *src, 0, 0, level));
      EXPECT_EQ(FirstDifference(*dst, *copied), "");
      ASSERT_TRUE(dst->WhitenCopy(0, 0, 24, 4, *src, 0, 0, level));
      EXPECT_TRUE(AllPixels(*dst, kWhite555));
      ASSERT_TRUE(dst->DarkenFill(0, 0, 24, 4, 0x00FF8040, level));
      EXPECT_TRUE(AllPixels(*dst, ToRgb555(0x00FF8040)));
      ASSERT_TRUE(dst->WhitenFill(0, 0, 24, 4, 0x00FF8040, level));
      EXPECT_TRUE(AllPixels(*dst, kWhite555));
    }
    auto dst = MakeSurface(24, 4, 0x0155);
    EXPECT_TRUE(dst->BlendCopy(0, 0, 24, 4, *src, 0, 0, 0));
    EXPECT_TRUE(dst->BlendFill(0, 0, 24, 4, kWhite, 0));
    EXPECT_TRUE(AllPixels(*dst, 0x0155));
    ASSERT_TRUE(dst->WhitenCopy(0, 0, 24, 4, *src, 0, 0, 0));
    EXPECT_EQ(FirstDifference(*dst, *copied), "");
    ASSERT_TRUE(dst->DarkenCopy(0, 0, 24, 4, *src, 0, 0, 0));
    EXPECT_TRUE(AllPixels(*dst, 0));
  });
}

// The keyed darken and whiten keep their key at the ends where the plain ones fill.
TEST_F(Compositing, KeyedEndsKeepTheKey) {
  ForEachPath([] {
    const uint16_t key = 0x03E0;
    auto src = MakeSurface(18, 1, 0x1CE7);
    src->Row(0)[3] = src->Row(0)[17] = key;
    auto dst = MakeSurface(18, 1, 0x0842);
    ASSERT_TRUE(dst->DarkenCopyKeyed(0, 0, 18, 1, *src, 0, 0, ToColourRef(key), 0));
    EXPECT_EQ(dst->Row(0)[0], 0);
    EXPECT_EQ(dst->Row(0)[3], 0x0842);
    EXPECT_EQ(dst->Row(0)[17], 0x0842);
    ASSERT_TRUE(dst->WhitenCopyKeyed(0, 0, 18, 1, *src, 0, 0, ToColourRef(key), -1));
    EXPECT_EQ(dst->Row(0)[0], kWhite555);
    EXPECT_EQ(dst->Row(0)[3], 0x0842);
  });
}

TEST_F(Compositing, FillsAtTheLevelEndsIgnoreTheSourceSize) {
  ForEachPath([] {
    auto src = MakeSurface(4, 4, 0x1111);
    auto dst = MakeSurface(20, 20, 0x0421);
    ASSERT_TRUE(dst->WhitenCopy(2, 3, 10, 12, *src, 0, 0, 255));
    ASSERT_TRUE(dst->DarkenCopy(-4, -4, 6, 6, *src, 3, 3, 0));
    for (int32_t y = 0; y < 20; ++y) {
      for (int32_t x = 0; x < 20; ++x) {
        uint16_t want = x < 2 && y < 2                         ? 0
                        : x >= 2 && x < 12 && y >= 3 && y < 15 ? kWhite555
                                                               : 0x0421;
        ASSERT_EQ(dst->Row(y)[x], want) << x << "," << y;
      }
    }
  });
}

TEST_F(Compositing, ClippedCopyFromLeftOfTheDestination) {
  ForEachPath([] {
    auto src = Numbered(640, 1);
    auto dst = MakeSurface(640, 1, 0x7777);
    ASSERT_TRUE(dst->Copy(-5, 0, 20, 1, *src, 0, 0));
    for (int32_t x = 0; x < 15; ++x) EXPECT_EQ(dst->Row(0)[x], x + 5);
    EXPECT_EQ(dst->Row(0)[15], 0x7777);
  });
}

TEST_F(Compositing, SelfCopiesActAsIfThroughATemporary) {
  struct Shift {
    int32_t dx, dy, w;
  };
  // Down-right, up-left, along a row both ways, and whole rows (one block move).
  const Shift shifts[] = {{10, 10, 100}, {-10, -7, 100}, {3, 0, 100}, {-3, 0, 100},
                          {0, 5, 128},   {0, -5, 128},   {100, 0, 20}};
  for (const Shift& s : shifts) {
    SCOPED_TRACE(testing::Message() << s.dx << "," << s.dy);
    auto surface = Numbered(128, 128);
    auto expected = Numbered(128, 128);
    const int32_t sx = s.dx < 0 ? -s.dx : 0, sy = s.dy < 0 ? -s.dy : 0;
    ASSERT_TRUE(
        reference::Copy(*expected, sx + s.dx, sy + s.dy, s.w, 100, *Numbered(128, 128), sx, sy));
    ASSERT_TRUE(surface->Copy(sx + s.dx, sy + s.dy, s.w, 100, *surface, sx, sy));
    EXPECT_EQ(FirstDifference(*surface, *expected), "");
  }
}

TEST_F(Compositing, CombiningOneSurfaceWithItselfNeedsApartRectangles) {
  ForEachPath([] {
    auto surface = Numbered(64, 64);
    auto untouched = Numbered(64, 64);
    EXPECT_FALSE(surface->BlendCopy(10, 10, 30, 30, *surface, 0, 0, 128));
    ASSERT_TRUE(surface->CreateAlpha());
    std::fill_n(surface->Alpha(), 64 * 64, 128);
    EXPECT_FALSE(surface->AlphaCopy(10, 10, 30, 30, *surface, 0, 0));
    EXPECT_FALSE(surface->AddCopy(10, 10, 30, 30, *surface, 39, 39));
    EXPECT_FALSE(surface->CopyKeyed(10, 10, 30, 30, *surface, 0, 0, 0));
    EXPECT_EQ(FirstDifference(*surface, *untouched), "");
    // The check uses the requested rectangle, before any clipping.
    EXPECT_FALSE(surface->BlendCopy(-100, 0, 120, 5, *surface, 0, 0, 128));
    // Paths that fill, do nothing or copy never make the check.
    EXPECT_TRUE(surface->BlendCopy(10, 10, 30, 30, *surface, 0, 0, 0));
    EXPECT_TRUE(surface->DarkenCopy(50, 50, 5, 5, *surface, 48, 48, 0));
    ASSERT_TRUE(surface->BlendCopy(10, 10, 30, 30, *surface, 0, 0, 255));
    auto copied = Numbered(64, 64);
    ASSERT_TRUE(copied->Copy(10, 10, 30, 30, *Numbered(64, 64), 0, 0));
    copied->Fill(50, 50, 5, 5, 0);
    EXPECT_EQ(FirstDifference(*surface, *copied), "");
    // Without an alpha plane AlphaCopy is a copy.
    surface->FreeAlpha();
    ASSERT_TRUE(surface->AlphaCopy(10, 10, 30, 30, *surface, 0, 0));
    ASSERT_TRUE(copied->Copy(10, 10, 30, 30, *copied, 0, 0));
    EXPECT_EQ(FirstDifference(*surface, *copied), "");
    // Apart by exactly the width is apart.
    EXPECT_TRUE(surface->AddCopy(30, 0, 30, 30, *surface, 0, 0));
  });
}

TEST_F(Compositing, AlphaWeights) {
  ForEachPath([] {
    auto src = MakeSurface(30, 1, 0);
    ASSERT_TRUE(src->CreateAlpha());
    // Columns 0-9 would keep the destination; the copy reads from column 10 on.
    const uint8_t alpha[] = {254, 7, 125, 0, 255};
    for (int32_t x = 0; x < 30; ++x) src->Alpha()[x] = x < 10 ? 0 : alpha[(x - 10) % 5];
    auto dst = MakeSurface(30, 1, kWhite555);
    dst->Row(0)[3] = 0x8000 | kWhite555;  // a whole-pixel keep or copy keeps bit 15 too
    src->Row(0)[14] = 0x8000;
    ASSERT_TRUE(dst->AlphaCopy(0, 0, 20, 1, *src, 10, 0));
    for (int32_t x = 0; x < 20; ++x) {
      const uint16_t want[] = {0, kWhite555, 0x3DEF, kWhite555, 0};
      uint16_t expected = x == 3 ? 0x8000 | kWhite555 : x == 4 ? 0x8000 : want[x % 5];
      EXPECT_EQ(dst->Row(0)[x], expected) << x;
    }
  });
}

TEST_F(Compositing, ShrinkAveragesBlocksWithKeyAsDestination) {
  ForEachPath([] {
    const uint16_t key = 0x7C00;
    auto src = MakeSurface(64, 4, key);
    // Block 1: two key pixels and two of channel 31 average with the destination's 3 to 17.
    src->Row(0)[2] = src->Row(1)[3] = 0x7FFF;
    // Block 2: channels 1, 2, 3 and 4 give 10 / 4 = 2 (truncated).
    src->Row(0)[4] = 0x0421;
    src->Row(0)[5] = 0x0842;
    src->Row(1)[4] = 0x0C63;
    src->Row(1)[5] = 0x1084;
    auto dst = MakeSurface(32, 2, 0x0C63);
    ASSERT_TRUE(dst->ShrinkCopyKeyed(0, 0, 32, 2, *src, 0, 0, ToColourRef(key), 2));
    EXPECT_EQ(dst->Row(0)[0], 0x0C63);  // four key pixels: the destination unchanged
    EXPECT_EQ(dst->Row(0)[1], 17 * 0x0421);
    EXPECT_EQ(dst->Row(0)[2], 2 * 0x0421);
    EXPECT_EQ(dst->Row(1)[0], 0x0C63);
    EXPECT_FALSE(dst->ShrinkCopyKeyed(0, 0, 8, 2, *src, 0, 0, 0, 0));
    EXPECT_FALSE(dst->ShrinkCopyKeyed(0, 0, 8, 2, *src, 0, 0, 0, 5));
    // Factor 1 is a keyed copy; the reduced source of factor 4 is a single row of 16.
    EXPECT_TRUE(dst->ShrinkCopyKeyed(0, 0, 8, 2, *src, 0, 0, ToColourRef(key), 1));
    EXPECT_EQ(dst->Row(0)[2], 0x7FFF);
    EXPECT_TRUE(dst->ShrinkCopyKeyed(0, 0, 40, 9, *src, 0, 0, ToColourRef(key), 4));
    EXPECT_FALSE(dst->ShrinkCopyKeyed(0, 0, 8, 2, *src, 16, 0, ToColourRef(key), 4));
  });
}

TEST_F(Compositing, SaturatingChannels) {
  ForEachPath([] {
    auto src = MakeSurface(17, 1, 0x0421);
    auto dst = MakeSurface(17, 1, 0x7C1F);
    ASSERT_TRUE(dst->AddCopy(0, 0, 17, 1, *src, 0, 0));
    EXPECT_TRUE(AllPixels(*dst, 0x7C3F));
    ASSERT_TRUE(dst->SubtractFill(0, 0, 17, 1, 0x0000F8F8));  // red and green 31
    EXPECT_TRUE(AllPixels(*dst, 0x001F));
    ASSERT_TRUE(dst->AddFill(0, 0, 17, 1, 0x00080808));
    EXPECT_TRUE(AllPixels(*dst, 0x043F & 0x7FFF));
  });
}

TEST_F(Compositing, FillRectAndSurfacesNeverCreated) {
  auto dst = MakeSurface(8, 4, 0);
  Rect r{6, 2, 12, 3};
  ASSERT_TRUE(dst->FillRect(&r, kWhite));
  EXPECT_EQ(dst->Row(2)[6], kWhite555);
  EXPECT_EQ(dst->Row(2)[5], 0);
  EXPECT_EQ(dst->Row(3)[6], 0);
  ASSERT_TRUE(dst->FillRect(nullptr, 0x00000080));
  EXPECT_TRUE(AllPixels(*dst, 0x4000));
  Rect inverted{5, 0, 2, 4};
  EXPECT_FALSE(dst->FillRect(&inverted, 0));

  Surface empty;
  EXPECT_FALSE(empty.Fill(0, 0, 1, 1, 0));
  EXPECT_FALSE(empty.Copy(0, 0, 1, 1, *dst, 0, 0));
  EXPECT_FALSE(dst->Copy(0, 0, 1, 1, empty, 0, 0));
  EXPECT_FALSE(dst->BlendCopy(0, 0, 1, 1, empty, 0, 0, 100));
}

}  // namespace
}  // namespace tsumugi
