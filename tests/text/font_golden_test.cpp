// Rendered pages with the real fonts, compared pixel for pixel with pictures made with the IPA
// fonts Debian ships. Glyph shapes depend on the font file and on FreeType's hinting, so each
// page first checks that the installed font is the one its picture was made with, and skips
// with a message saying so when it is not.
//
// To remake the pictures after a deliberate change: TSUMUGI_UPDATE_GOLDENS=1 tests_text
// --gtest_filter='*FontGolden*', then look at every picture in tests/text/golden/.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/text_encoding.h"
#include "gfx/surface.h"
#include "platform/freetype/freetype_fonts.h"
#include "support/golden_expect.h"
#include "text/message_window.h"

namespace tsumugi {
namespace {

using testing::ExpectMatchesGolden;

// What the pictures were made with.
constexpr const char* kGothic = "IPAGothic 3.0300 (head checksum C50F8821), FreeType 2.12.1";
// Compared as a whole string with Describe(), so another font build or FreeType release makes the
// page skip, not fail.
constexpr const char* kMincho = "IPAMincho 3.0300 (head checksum 349232C1), FreeType 2.12.1";

constexpr ColourRef kBackground = 0x804020;

struct Page {
  const char* name;
  const char* face;  // UTF-8
  const char* madeWith;
  int32_t magnification;
  // Called after the face and size are set and before anything is drawn.
  std::function<void(MessageWindow&)> style;
  const char* text;
};

// GoogleTest finds this by argument-dependent lookup and prints the page's name; without it, it
// would dump the raw bytes of the struct.
void PrintTo(const Page& page, std::ostream* os) { *os << page.name; }

// Points into the source tree, so that remade pictures land beside the tests.
std::string GoldenPath(const char* name) {
  return std::string(TSUMUGI_SOURCE_DIR) + "/tests/text/golden/" + name + ".png";
}

FreeTypeFontRasterizer& Fonts() {
  static FreeTypeFontRasterizer fonts;
  return fonts;
}

class FontGolden : public ::testing::TestWithParam<Page> {};

TEST_P(FontGolden, PageMatchesItsPicture) {
  const Page& page = GetParam();
  Surface target;
  ASSERT_TRUE(target.Create(320, 80));
  target.Fill(0, 0, 320, 80, kBackground);
  MessageWindow window;
  window.SetFontRasterizer(&Fonts());
  ASSERT_TRUE(window.Init(&target, 310, 320, 80, page.magnification));
  window.SetFontName(ByteString(Utf8ToCp932(page.face).c_str()));
  window.SetFontSize(24);
  page.style(window);
  ASSERT_NE(window.Font(), nullptr);
  const std::string installed = window.Font()->Describe();
  if (installed != page.madeWith) {
    GTEST_SKIP() << "the installed font differs from the one the picture was made with:\n"
                 << "  installed: " << installed << "\n  picture:   " << page.madeWith;
  }
  window.MoveTo(4, 4);
  window.DrawText(Utf8ToCp932(page.text).c_str(), true);

  ExpectMatchesGolden(target.View(), GoldenPath(page.name));
}

// The names are given both in full-width Japanese and in ASCII; either must lead to the font in
// the third column.
const Page kPages[] = {
    {"gothic_shadow", "ＭＳ ゴシック", kGothic, 1,
     [](MessageWindow& w) { w.style.shadowOffset = 2; }, "影つきの文字。Shadow 123"},
    {"gothic_edge", "ＭＳ ゴシック", kGothic, 1, [](MessageWindow& w) { w.style.edge = true; },
     "縁取りの文字。Edge 123"},
    {"gothic_magnification2", "ＭＳ ゴシック", kGothic, 2,
     [](MessageWindow& w) { w.style.shadowOffset = 1; }, "二倍で描いて縮めた文字。x2"},
    {"gothic_magnification4", "MS Gothic", kGothic, 4,
     [](MessageWindow& w) { w.style.shadowOffset = 1; }, "四倍で描いて縮めた文字。x4"},
    {"gothic_italic_bold", "ＭＳ ゴシック", kGothic, 2,
     [](MessageWindow& w) {
       w.SetItalic(1);
       w.SetWeight(700);
       w.style.shadowOffset = 2;
     },
     "斜体の太字。Italic Bold"},
    {"mincho_lines", "ＭＳ 明朝", kMincho, 1,
     [](MessageWindow& w) {
       w.SetUnderline(1);
       w.SetStrikeout(1);
       w.style.textColour = 0x40E0FF;
     },
     "明朝体に線。Mincho lines"},
};

INSTANTIATE_TEST_SUITE_P(Pages, FontGolden, ::testing::ValuesIn(kPages),
                         [](const ::testing::TestParamInfo<Page>& info) {
                           // Becomes part of the test's name, so page names must be unique and use
                           // only letters, digits and underscores.
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace tsumugi
