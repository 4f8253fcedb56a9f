// Surfaces, their colour formats and tables, the offscreen table and surface names.
#include "gfx/colour_tables.h"
#include "gfx/offscreen_table.h"
#include "gfx/surface_names.h"
#include "surface_fixtures.h"

namespace tsumugi {
namespace {

TEST(Surface, CreateRefusesEmptySizesAndPadsOddRows) {
  Surface s;
  EXPECT_FALSE(s.Create(0, 10));
  EXPECT_FALSE(s.Create(10, -1));
  EXPECT_FALSE(s.IsCreated());
  ASSERT_TRUE(s.Create(641, 2));
  // 641 pixels of two bytes take 1282 bytes, and rows are padded to a multiple of four, giving
  // 1284.
  EXPECT_EQ(s.Stride(), 641 * 2 + 2);
  EXPECT_EQ(s.BitsPerPixel(), 16);
  s.Row(0)[640] = ToRgb555(0x00FFFFFF);
  s.Row(1)[0] = 0;
  EXPECT_EQ(s.GetPixel(640, 0), 0x00FFFFFFu);
  // Column 641 falls in the row's padding and row 2 lies past the end; reads outside the width and
  // height give 0.
  EXPECT_EQ(s.GetPixel(641, 0), 0u);
  EXPECT_EQ(s.GetPixel(0, 2), 0u);
  EXPECT_EQ(s.GetPixel(-1, 0), 0u);
  // A failed re-creation keeps the old bitmap.
  EXPECT_FALSE(s.Create(-5, 5));
  EXPECT_EQ(s.GetPixel(640, 0), 0x00FFFFFFu);
}

TEST(Surface, RecreatingDropsTheAlphaPlane) {
  Surface s;
  ASSERT_TRUE(s.Create(4, 4));
  ASSERT_TRUE(s.CreateAlpha());
  // 4 x 4 and 8 x 2 both hold 16 pixels, so the plane must go even when its byte count would still
  // fit.
  ASSERT_TRUE(s.Create(8, 2));
  EXPECT_EQ(s.Alpha(), nullptr);
}

TEST(Surface, SwapContentsNeedsEqualSizes) {
  auto a = MakeSurface(3, 2, 0x1111);
  auto b = MakeSurface(3, 2, 0x2222);
  auto c = MakeSurface(2, 3, 0x3333);
  ASSERT_TRUE(a->CreateAlpha());
  // Taken before the swap to show that the buffers themselves change hands, with the alpha plane
  // going along with its pixels.
  const uint16_t* aPixels = a->Pixels();
  // 3 x 2 and 2 x 3 have the same pixel count, but width and height must each match.
  EXPECT_FALSE(a->SwapContents(*c));
  ASSERT_TRUE(a->SwapContents(*b));
  EXPECT_EQ(b->Pixels(), aPixels);
  EXPECT_EQ(a->Row(1)[2], 0x2222);
  EXPECT_EQ(a->Alpha(), nullptr);
  EXPECT_NE(b->Alpha(), nullptr);
}

TEST(Colour, ConversionsKeepFiveBitsPerChannel) {
  EXPECT_EQ(ToRgb555(0x00FFFFFF), 0x7FFF);
  EXPECT_EQ(ToColourRef(0x7FFF), 0x00FFFFFFu);
  EXPECT_EQ(ToRgb555(0x00070707), 0);
  EXPECT_EQ(ToRgb555(0x000000F8), 0x7C00);  // red is the low byte of a colour
  EXPECT_EQ(ToRgb555(0x00F80000), 0x001F);
  EXPECT_EQ(Expand5To8(1), 8);
  // A plain shift by three would give 32 here, and would take 31 to 248 rather than 255.
  EXPECT_EQ(Expand5To8(4), 33);
  for (uint32_t p = 0; p < 0x8000; ++p) ASSERT_EQ(ToRgb555(ToColourRef(p)), p);
}

TEST(ColourTables, ChannelsAndScales) {
  const ColourTables& t = SharedColourTables();
  EXPECT_EQ(t.channel[0x7C00 | 0x0060 | 0x0003].red, 31);
  EXPECT_EQ(t.channel[0x7C00 | 0x0060 | 0x0003].green, 3);
  EXPECT_EQ(t.channel[0x7C00 | 0x0060 | 0x0003].blue, 3);
  // Level 15 takes each channel from 31 to 31 * 15 / 31 = 15, and 15 in all three fields is
  // 0x3DEF.
  EXPECT_EQ(t.scale[15][0x7FFF], 0x3DEF);
  for (int32_t p = 0; p < kRgb555Values; ++p) {
    ASSERT_EQ(t.scale[31][p], p);
    ASSERT_EQ(t.scale[0][p], 0);
  }
  // Entries of levels l and 31 - l add without a carry between channels: even white with
  // white reaches exactly 31 in each.
  for (int32_t l = 0; l < kScaleLevels; ++l) {
    // For l = 15 this is 0x3DEF + 0x4210 = 0x7FFF.
    EXPECT_EQ(t.scale[l][0x7FFF] + t.scale[31 - l][0x7FFF], 0x7FFF) << l;
  }
}

TEST(OffscreenTable, GrowsAndShrinksKeepingSurvivors) {
  OffscreenTable table;
  EXPECT_EQ(table.Size(), 0);
  EXPECT_EQ(table.At(0), nullptr);
  table.Resize(2);
  ASSERT_EQ(table.Size(), 2);
  Surface* first = table.At(0);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->IsCreated());
  ASSERT_TRUE(first->Create(640, 480));
  table.Resize(40);
  // Growing must not move existing surfaces: a pointer from At stays good while its index
  // survives.
  EXPECT_EQ(table.At(0), first);
  EXPECT_TRUE(first->IsCreated());
  table.Resize(1);
  EXPECT_EQ(table.Size(), 1);
  EXPECT_EQ(table.At(1), nullptr);
  EXPECT_EQ(table.At(-1), nullptr);
  table.Resize(-3);
  EXPECT_EQ(table.Size(), 0);
}

TEST(SurfaceNames, ScreenOrOffscreenNumbers) {
  struct Case {
    const char* argument;
    SurfaceNameKind kind;
    int32_t index;
  };
  using K = SurfaceNameKind;
  // The count passed below is 3, so indices 0 to 2 are valid. The prefix is case-sensitive; after
  // it blanks and a plus sign are accepted, parsing stops at the first non-digit, no digits means
  // 0, and a huge number saturates.
  const Case cases[] = {
      {"screen", K::Screen, 0},
      {"Screen", K::NotASurface, 0},
      {"screens", K::NotASurface, 0},
      {"", K::NotASurface, 0},
      {"of", K::NotASurface, 0},
      {"Off1", K::NotASurface, 0},
      {"off0", K::Offscreen, 0},
      {"off 2", K::Offscreen, 2},
      {"off\t+1x", K::Offscreen, 1},
      {"off12abc", K::InvalidOffscreen, 12},
      {"office", K::Offscreen, 0},
      {"off", K::Offscreen, 0},
      {"off3", K::InvalidOffscreen, 3},
      {"off-1", K::InvalidOffscreen, -1},
      {"off99999999999", K::InvalidOffscreen, INT32_MAX},
  };
  for (const Case& c : cases) {
    SurfaceName name = ParseSurfaceName(c.argument, 3);
    EXPECT_EQ(name.kind, c.kind) << c.argument;
    if (c.kind == K::Offscreen || c.kind == K::InvalidOffscreen) {
      EXPECT_EQ(name.index, c.index) << c.argument;
    }
  }
  // The same text changes kind with the count: 12 is valid among 13, while an empty table has no
  // valid index, not even 0.
  EXPECT_EQ(ParseSurfaceName("off12abc", 13).kind, K::Offscreen);
  EXPECT_EQ(ParseSurfaceName("office", 0).kind, K::InvalidOffscreen);
}

}  // namespace
}  // namespace tsumugi
