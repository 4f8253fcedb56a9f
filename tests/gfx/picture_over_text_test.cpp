// A picture drawn under a shown message window: the window's text is drawn again over the new
// picture, whether it is shown at once, after a running wait or through a transition. Box
// glyphs: "A" is a 16 x 32 box at the window's top left.
#include <gtest/gtest.h>

#include "text/text_rig.h"

namespace tsumugi {
namespace {

using testing::TextRig;

constexpr uint16_t kWhite = 0x7FFF;
const uint16_t kRed = ToRgb555(0x0000FF);

struct Seen {
  uint16_t glyph;   // inside the "A" box
  uint16_t beside;  // right of it
};

// What the window showed at game time `at`, in the middle of a hold if need be.
Seen ShownAt(const std::string& start, uint32_t at) {
  TextRig rig;
  rig.Scenario("start.txt", start);
  EXPECT_TRUE(rig.Start());
  Seen seen{};
  rig.At(at, [&] { seen = {rig.ShownPixel(8, 16), rig.ShownPixel(100, 16)}; });
  rig.RunUntil(at);
  return seen;
}

TEST(PictureOverText, TheWindowStaysOnTop) {
  struct Case {
    const char* name;
    const char* start;
    uint32_t until;
    uint16_t glyph, beside;
  };
  const Case cases[] = {
      {"immediate", ".tsw\nA\n.pic screen #FF0000\n.wat 1000\n", 500, kWhite, kRed},
      {"staged_before_the_swap", ".tsw\nA\n.wat 600\n.pic screen #FF0000\n.wat 1000\n", 300, kWhite,
       0},
      {"staged_after_the_swap", ".tsw\nA\n.wat 600\n.pic screen #FF0000\n.wat 1000\n", 900, kWhite,
       kRed},
      {"transition", ".tsw\nA\n.pic screen #FF0000 6 5\n.wat 1000\n", 800, kWhite, kRed},
      {"hidden_window", ".tsw\nA\n.thd\n.pic screen #FF0000\n.wat 1000\n", 500, kRed, kRed},
  };
  for (const Case& c : cases) {
    Seen seen = ShownAt(c.start, c.until);
    EXPECT_EQ(seen.glyph, c.glyph) << c.name;
    EXPECT_EQ(seen.beside, c.beside) << c.name;
  }
}

}  // namespace
}  // namespace tsumugi
