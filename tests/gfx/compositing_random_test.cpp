// Every operation against its table-driven reference form, on random surfaces and rectangles,
// for each kernel set the CPU can run.
#include <functional>
#include <string>
#include <vector>

#include "gfx/compositing_kernels.h"
#include "gfx/reference_compositing.h"
#include "surface_fixtures.h"

namespace tsumugi {
namespace {

// One set of arguments wide enough for all operations; each table row picks the fields it needs
// and ignores the others.
struct Args {
  int32_t x, y, w, h, sx, sy;
  ColourRef key;
  int32_t level;
  int32_t factor;
  Rect rect;
  bool wholeSurface;
};

using Run = std::function<bool(Surface& dst, const Surface& src, const Args& a)>;

// fast calls the Surface member, which runs on the kernels selected at that moment; reference
// calls the plain form. Both must return the same result and leave the same pixels.
struct Operation {
  const char* name;
  Run fast;
  Run reference;
};

// One table row per operation: the member and its reference form with the same arguments.
// clang-format off
#define SOURCE_OP(Name, ...)                                                        \
  Operation{#Name,                                                                  \
    [](Surface& d, const Surface& s, const Args& a) {                               \
      return d.Name(a.x, a.y, a.w, a.h, s, a.sx, a.sy __VA_OPT__(,) __VA_ARGS__);   \
    },                                                                              \
    [](Surface& d, const Surface& s, const Args& a) {                               \
      return reference::Name(d, a.x, a.y, a.w, a.h, s, a.sx, a.sy                   \
                             __VA_OPT__(,) __VA_ARGS__);                            \
    }}
// The extra arguments are written in terms of a, the lambdas' parameter, so that name must stay.
// __VA_OPT__ drops the comma when a row such as Fill passes none. The source surface is accepted
// and ignored to keep one signature for the whole table.
#define FILL_OP(Name, ...)                                                          \
  Operation{#Name,                                                                  \
    [](Surface& d, const Surface&, const Args& a) {                                 \
      return d.Name(a.x, a.y, a.w, a.h, a.key __VA_OPT__(,) __VA_ARGS__);           \
    },                                                                              \
    [](Surface& d, const Surface&, const Args& a) {                                 \
      return reference::Name(d, a.x, a.y, a.w, a.h, a.key __VA_OPT__(,) __VA_ARGS__); \
    }}
// clang-format on

const Operation kOperations[] = {
    SOURCE_OP(Copy),
    SOURCE_OP(CopyKeyed, a.key),
    SOURCE_OP(BlendCopy, a.level),
    SOURCE_OP(BlendCopyKeyed, a.key, a.level),
    SOURCE_OP(AddCopy),
    SOURCE_OP(SubtractCopy),
    SOURCE_OP(DarkenCopy, a.level),
    SOURCE_OP(DarkenCopyKeyed, a.key, a.level),
    SOURCE_OP(WhitenCopy, a.level),
    SOURCE_OP(WhitenCopyKeyed, a.key, a.level),
    SOURCE_OP(AlphaCopy),
    SOURCE_OP(ShrinkCopyKeyed, a.key, a.factor),
    FILL_OP(Fill),
    FILL_OP(BlendFill, a.level),
    FILL_OP(AddFill),
    FILL_OP(SubtractFill),
    FILL_OP(DarkenFill, a.level),
    FILL_OP(WhitenFill, a.level),
    Operation{"FillRect",
              [](Surface& d, const Surface&, const Args& a) {
                // A null rectangle means the whole surface.
                return d.FillRect(a.wholeSurface ? nullptr : &a.rect, a.key);
              },
              [](Surface& d, const Surface&, const Args& a) {
                return reference::FillRect(d, a.wholeSurface ? nullptr : &a.rect, a.key);
              }},
};

// Both ends and their neighbours, values outside 0 to 255, and 8 and 9, between which the scaled
// level goes from 0 to 1. RandomArgs picks by index 0 to 8, so a change in the number of entries
// must be matched there.
const int32_t kLevels[] = {0, 1, 8, 9, 128, 254, 255, 256, -1};

// splitmix64: fixed-seed and quick enough to fill surfaces in a debug build.
class Random {
 public:
  // The same seed gives the same sequence, so a failing case comes back on the next run. Each draw
  // moves the state on, which means that adding or removing one anywhere changes all the cases
  // after it.
  explicit Random(uint64_t seed) : state_(seed) {}
  uint64_t Next() {
    uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // Both ends are included: Between(-300, 600) chooses among 901 values. The span is computed in
  // 64 bits so that it cannot overflow. hi must not be below lo, as hi = lo - 1 would make the
  // divisor zero.
  int32_t Between(int32_t lo, int32_t hi) {
    return lo + static_cast<int32_t>(Next() % static_cast<uint64_t>(int64_t{hi} - lo + 1));
  }
  bool OneIn(int32_t n) { return Next() % static_cast<uint64_t>(n) == 0; }

 private:
  uint64_t state_;
};

// Random pixels, some of them the key and a few with the unused bit 15 set; an alpha plane with
// the ends 0 and 255 well represented, and runs of them so that whole vectors take the
// shortcuts.
std::unique_ptr<Surface> RandomSurface(Random& random, uint16_t key, bool alpha) {
  // A quarter of the surfaces are at most 8 pixels wide, too narrow for one 16-pixel vector step,
  // so the scalar ends do all the work there.
  int32_t w = random.OneIn(4) ? random.Between(1, 8) : random.Between(9, 210);
  int32_t h = random.Between(1, 40);
  auto s = MakeSurface(w, h);
  for (int32_t y = 0; y < h; ++y) {
    uint16_t* row = s->Row(y);
    for (int32_t x = 0; x < w; ++x) {
      // One draw serves three decisions from separate bit ranges: the colour, bit 15 for one pixel
      // in 16, and the key for one in four. The key is written last and so replaces the other two.
      uint64_t bits = random.Next();
      uint16_t p = static_cast<uint16_t>(bits & 0x7FFF);
      if ((bits >> 16) % 16 == 0) p |= 0x8000;
      if ((bits >> 32) % 4 == 0) p = key;
      row[x] = p;
    }
  }
  if (alpha) {
    EXPECT_TRUE(s->CreateAlpha());
    // The plane is w * h bytes without padding between rows, so a run may continue from the end of
    // one row into the next.
    size_t n = static_cast<size_t>(w) * h;
    for (size_t i = 0; i < n;) {
      // Kind 0 gives a run of zeros, kind 1 a run of 255, and kinds 2 and 3 random bytes, so about
      // half the runs are constant.
      int32_t kind = random.Between(0, 3);
      size_t run = static_cast<size_t>(random.Between(1, 40));
      uint8_t* plane = s->Alpha();
      for (; run > 0 && i < n; --run, ++i) {
        plane[i] = static_cast<uint8_t>(kind == 0 ? 0 : kind == 1 ? 255 : random.Next());
      }
    }
  }
  return s;
}

// Coordinates that land inside, straddle every edge or miss the surface.
int32_t Coordinate(Random& random, int32_t size) {
  // Six of nine draws land inside. For size 10 the others give -20 to -1, 7 to 13, or exactly 0.
  // The size must be at least 1, or the last range would be empty.
  switch (random.Between(0, 8)) {
    case 0:
      return random.Between(-size - 10, -1);
    case 1:
      return random.Between(size - 3, size + 3);
    case 2:
      return 0;
    default:
      return random.Between(0, size - 1);
  }
}

int32_t Length(Random& random, int32_t size) {
  // One length in twelve is zero or negative, which the operations have to refuse just as the
  // reference does.
  if (random.OneIn(12)) return random.Between(-3, 0);
  return random.Between(1, size + 20);
}

Args RandomArgs(Random& random, const Surface& dst, const Surface& src, uint16_t key555) {
  Args a;
  a.x = Coordinate(random, dst.Width());
  a.y = Coordinate(random, dst.Height());
  // Measured on the larger of the two surfaces, so that a rectangle can overrun either one.
  a.w = Length(random, std::max(dst.Width(), src.Width()));
  a.h = Length(random, std::max(dst.Height(), src.Height()));
  a.sx = Coordinate(random, src.Width());
  a.sy = Coordinate(random, src.Height());
  // The key as a colour: each 5-bit channel widened, with junk in the dropped low bits.
  a.key = ToColourRef(key555) ^
          static_cast<ColourRef>(random.Between(0, 7) << random.Between(0, 2) * 8);
  // A third of the levels come from a range that runs well past both ends; the rest are the chosen
  // edge values.
  a.level = random.OneIn(3) ? random.Between(-300, 600) : kLevels[random.Between(0, 8)];
  // 0 and 5 are factors that the shrink refuses. The next line redraws half the cases from 2 to 4,
  // so three quarters of them really shrink.
  a.factor = random.Between(0, 5);
  if (random.OneIn(2)) a.factor = random.Between(2, 4);
  // Right and bottom are sums, so a negative length gives an inverted rectangle: x 5 with w -3
  // runs from 5 to 2.
  a.rect = {a.x, a.y, a.x + a.w, a.y + a.h};
  a.wholeSurface = random.OneIn(8);
  return a;
}

// The kernel choice is global state shared by all surfaces. Each test sets its own in SetUp, and
// TearDown puts the fastest back, after a skipped test too, so that later tests do not inherit it.
class CompositingAgainstReference : public testing::TestWithParam<CompositingPath> {
 protected:
  void SetUp() override {
    if (!SetCompositingPath(GetParam())) GTEST_SKIP() << "this CPU cannot run these kernels";
  }
  void TearDown() override { SetCompositingPath(FastestCompositingPath()); }
};

TEST_P(CompositingAgainstReference, EveryOperationMatchesOnRandomInputs) {
  Random random(20240613);
  for (const Operation& op : kOperations) {
    for (int32_t n = 0; n < 400; ++n) {
      const uint16_t key = static_cast<uint16_t>(random.Between(0, 0x7FFF));
      auto dst = RandomSurface(random, key, false);
      // One source in six has no alpha plane, and a destination read as its own source never has
      // one, so AlphaCopy also meets that case.
      auto src = RandomSurface(random, key, !random.OneIn(6));
      // A fifth of the cases read from the destination itself, often overlapping.
      const bool self = random.OneIn(5);
      const Surface& source = self ? *dst : *src;
      Args a = RandomArgs(random, *dst, source, key);
      // Half of the self cases put the source within 4 pixels of the destination. Otherwise the
      // two rectangles would often be apart, and the overlap rules would be tried less.
      if (self && random.OneIn(2)) {
        a.sx = a.x + random.Between(-4, 4);
        a.sy = a.y + random.Between(-4, 4);
      }
      // Cloned before the fast form runs, since both forms must start from the same pixels.
      auto expected = Clone(*dst);
      bool fastResult = op.fast(*dst, self ? *dst : *src, a);
      // In a self case the reference reads its own clone. Reading dst here would give it pixels
      // that the fast form has already changed.
      bool referenceResult = op.reference(*expected, self ? *expected : *src, a);
      // Pixels are compared even when both forms return false, so a refused operation that still
      // wrote something is caught.
      std::string where = FirstDifference(*dst, *expected);
      ASSERT_TRUE(fastResult == referenceResult && where.empty())
          << op.name << " case " << n << (self ? " (same surface)" : "") << ": x " << a.x << " y "
          << a.y << " w " << a.w << " h " << a.h << " sx " << a.sx << " sy " << a.sy << " level "
          << a.level << " factor " << a.factor << " on " << dst->Width() << "x" << dst->Height()
          << " from " << source.Width() << "x" << source.Height() << "; results " << fastResult
          << "/" << referenceResult << "; " << where;
    }
  }
}

// Whole rows of the widths where vector steps and scalar ends meet, at every level end and
// every shrink factor.
TEST_P(CompositingAgainstReference, RowEndsAtEveryLevel) {
  Random random(7);
  const uint16_t key = 0x1234;
  // A quarter key pixels, the rest from all 16 bits, so bit 15 is often set.
  auto noise = [&](int32_t w, int32_t h) {
    auto s = MakeSurface(w, h);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        s->Row(y)[x] = random.OneIn(4) ? key : static_cast<uint16_t>(random.Between(0, 0xFFFF));
      }
    }
    return s;
  };
  // Mostly multiples of 16 with a neighbour on one or both sides: 47, 48 and 49 leave 15, 0 and 1
  // pixels after whole steps of 16.
  for (int32_t width : {1, 15, 16, 17, 31, 33, 47, 48, 49, 63, 64, 65, 200}) {
    auto base = noise(width, 8);
    auto src = noise(width, 8);
    ASSERT_TRUE(src->CreateAlpha());
    for (int32_t i = 0; i < width * 8; ++i) {
      src->Alpha()[i] = static_cast<uint8_t>(random.OneIn(3) ? 0 : random.Between(0, 255));
    }
    // Large enough for factor 4 to fill the whole destination: width 17 needs 68 by 32 source
    // pixels.
    auto wide = noise(width * 4, 8 * 4);
    for (const Operation& op : kOperations) {
      // Matched by the name that the table macro makes from the member. If the member is renamed
      // and this string is not, the shrink would only get the small source and factor 0.
      const bool shrink = std::string(op.name) == "ShrinkCopyKeyed";
      for (int32_t level : kLevels) {
        // Runs factors 1 to 4 for the shrink and a single pass with factor 0 for the others, which
        // do not read it.
        for (int32_t factor = shrink ? 1 : 0; factor <= (shrink ? 4 : 0); ++factor) {
          Args a{0, 0, width, 8, 0, 0, ToColourRef(key), level, factor, {0, 0, width, 8}, false};
          // Fresh copies for each combination, so an error at one level cannot carry over into the
          // next.
          auto dst = Clone(*base);
          auto expected = Clone(*base);
          bool fastResult = op.fast(*dst, shrink ? *wide : *src, a);
          bool referenceResult = op.reference(*expected, shrink ? *wide : *src, a);
          ASSERT_EQ(fastResult, referenceResult) << op.name << " width " << width;
          ASSERT_EQ(FirstDifference(*dst, *expected), "")
              << op.name << " width " << width << " level " << level << " factor " << factor;
        }
      }
    }
  }
}

// Sprites: columns of key and of no key in runs of up to 150, so that whole vector steps and
// whole shrink blocks are all key or have none, beside steps that mix them.
TEST_P(CompositingAgainstReference, KeyRunsOfEveryLength) {
  Random random(31);
  const uint16_t key = 0x7C1F;
  auto sprite = [&](int32_t w, int32_t h) {
    // Chosen per column and used for all rows, because a shrink block spans several rows and is
    // all key only if each of them is.
    std::vector<bool> keyed(static_cast<size_t>(w));
    for (int32_t x = 0; x < w;) {
      const bool isKey = random.OneIn(2);
      for (int32_t run = random.Between(1, 150); run > 0 && x < w; --run) keyed[x++] = isKey;
    }
    auto s = MakeSurface(w, h);
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        s->Row(y)[x] = keyed[x] ? key : static_cast<uint16_t>(random.Between(0, 0xFFFF));
        // A random pixel may happen to equal the key. Flipping its lowest bit, 0x7C1F to 0x7C1E,
        // keeps the columns without key free of it.
        if (s->Row(y)[x] == key && !keyed[x]) s->Row(y)[x] ^= 1;
      }
    }
    return s;
  };
  for (int32_t n = 0; n < 20; ++n) {
    const int32_t width = random.Between(100, 400);
    auto base = sprite(width, 6);
    auto src = sprite(width, 6);
    auto wide = sprite(width * 4, 6 * 4);
    for (const Operation& op : kOperations) {
      const bool shrink = std::string(op.name) == "ShrinkCopyKeyed";
      // Starts at 2, since factor 1 is a plain keyed copy without blocks to average.
      for (int32_t factor = shrink ? 2 : 0; factor <= (shrink ? 4 : 0); ++factor) {
        // Level 128 lies between the ends, where the levelled operations mix pixels instead of
        // turning into a copy or a fill.
        Args a{0, 0, width, 6, 0, 0, ToColourRef(key), 128, factor, {0, 0, width, 6}, false};
        auto dst = Clone(*base);
        auto expected = Clone(*base);
        bool fastResult = op.fast(*dst, shrink ? *wide : *src, a);
        bool referenceResult = op.reference(*expected, shrink ? *wide : *src, a);
        ASSERT_EQ(fastResult, referenceResult) << op.name << " width " << width;
        ASSERT_EQ(FirstDifference(*dst, *expected), "")
            << op.name << " width " << width << " factor " << factor;
      }
    }
  }
}

// Every opacity with every pair of destination and source values in each channel: red takes
// the pair as it is, green and blue shifted versions of it, so that channels moving the same and
// opposite ways meet in one pixel; bit 15 is set in some destination and some source pixels.
TEST_P(CompositingAgainstReference, AlphaCopyOfEveryChannelPairAtEveryOpacity) {
  // 1024 columns hold the 32 * 32 pairs of channel values, and 256 rows hold one opacity each.
  auto dst = MakeSurface(1024, 256);
  auto src = MakeSurface(1024, 256);
  ASSERT_TRUE(src->CreateAlpha());
  // Both surfaces are filled anew for each shift, as the copy has overwritten the destination.
  for (int32_t shift : {0, 11}) {
    for (int32_t y = 0; y < 256; ++y) {
      for (int32_t x = 0; x < 1024; ++x) {
        // Column 100 gives dc 3 and sc 4. At shift 0 its destination pixel has red 3, green 4 and
        // blue 28; at shift 11 green becomes 15 and blue (28 + 22) & 31 = 18.
        const uint32_t dc = static_cast<uint32_t>(x >> 5), sc = static_cast<uint32_t>(x & 31);
        auto pixel = [shift](uint32_t r, uint32_t g, uint32_t b) {
          return static_cast<uint16_t>(r << 10 | ((g + shift) & 31) << 5 | ((b + 2 * shift) & 31));
        };
        // Every third destination and every fifth source pixel has bit 15 set. As 3 and 5 share no
        // factor, the columns include both, either one alone and neither.
        dst->Row(y)[x] = static_cast<uint16_t>(pixel(dc, sc, 31 - dc) | (x % 3 == 0 ? 0x8000 : 0));
        src->Row(y)[x] = static_cast<uint16_t>(pixel(sc, dc, 31 - sc) | (x % 5 == 0 ? 0x8000 : 0));
        src->Alpha()[y * 1024 + x] = static_cast<uint8_t>(y);
      }
    }
    auto expected = Clone(*dst);
    ASSERT_TRUE(dst->AlphaCopy(0, 0, 1024, 256, *src, 0, 0));
    ASSERT_TRUE(reference::AlphaCopy(*expected, 0, 0, 1024, 256, *src, 0, 0));
    ASSERT_EQ(FirstDifference(*dst, *expected), "") << "shift " << shift;
  }
}

// Runs each TEST_P above once per kernel set; the fixture skips the sets this CPU lacks.
INSTANTIATE_TEST_SUITE_P(Paths, CompositingAgainstReference,
                         testing::Values(CompositingPath::Portable, CompositingPath::Avx2,
                                         CompositingPath::Avx512),
                         [](const testing::TestParamInfo<CompositingPath>& info) {
                           // The names must be unique within the suite. A new path needs its own
                           // case here, or it would fall to the default and clash with Portable.
                           switch (info.param) {
                             case CompositingPath::Avx2:
                               return "Avx2";
                             case CompositingPath::Avx512:
                               return "Avx512";
                             default:
                               return "Portable";
                           }
                         });

}  // namespace
}  // namespace tsumugi
