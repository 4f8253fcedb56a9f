// The FreeType rasterizer: which family a face name becomes, GDI's cell height, the synthesized
// styles, and what it does with characters it cannot show. Tests that need the IPA fonts skip
// when they are not installed.
#include "platform/freetype/freetype_fonts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_encoding.h"

namespace tsumugi {
namespace {

FreeTypeFontRasterizer& Fonts() {
  static FreeTypeFontRasterizer fonts;
  return fonts;
}

std::shared_ptr<FontFace> Open(const char* utf8Face, int32_t height, int32_t weight = 400,
                               bool italic = false, bool underline = false, bool strike = false) {
  FontRequest request;
  request.faceName = ByteString(Utf8ToCp932(utf8Face).c_str());
  request.cellHeight = height;
  request.weight = weight;
  request.italic = italic;
  request.underline = underline;
  request.strikeOut = strike;
  return Fonts().CreateFont(request);
}

uint16_t Code(const char* utf8) {
  std::string s = Utf8ToCp932(utf8);
  return s.size() == 1
             ? static_cast<uint8_t>(s[0])
             : static_cast<uint16_t>(static_cast<uint8_t>(s[0]) << 8 | static_cast<uint8_t>(s[1]));
}

// The glyph drawn alone on a canvas 3 cells wide, as rows of 0 and 1.
struct Drawn {
  std::vector<uint16_t> pixels;
  int32_t width = 0, height = 0;
  int32_t Count() const {
    int32_t n = 0;
    for (uint16_t p : pixels) n += p != 0;
    return n;
  }
  bool At(int32_t x, int32_t y) const { return pixels[y * width + x] != 0; }
  bool RowHasInk(int32_t y) const {
    for (int32_t x = 0; x < width; ++x) {
      if (At(x, y)) return true;
    }
    return false;
  }
};

Drawn Draw(FontFace& face, uint16_t code, int32_t height) {
  Drawn d;
  d.width = height * 3;
  d.height = height * 2;
  d.pixels.assign(static_cast<size_t>(d.width) * d.height, 0);
  GlyphCanvas canvas{d.pixels.data(), d.width, d.height, d.width};
  face.DrawChar(code, canvas, height, 0, 0x7FFF);
  return d;
}

bool HaveIpaGothic() {
  auto face = Open("ＭＳ ゴシック", 32);
  return face && face->Describe().rfind("IPAGothic ", 0) == 0;
}

TEST(FreeTypeFonts, WindowsJapaneseFaceNamesMapToTheIpaFonts) {
  struct Case {
    const char* face;
    const char* family;
  };
  const Case cases[] = {
      {"ＭＳ ゴシック", "IPAGothic"},
      {"ＭＳ　ゴシック", "IPAGothic"},
      {"MS Gothic", "IPAGothic"},
      {"ms gothic", "IPAGothic"},
      {"ＭＳ Ｐゴシック", "IPAPGothic"},
      {"MS PGothic", "IPAPGothic"},
      {"MS UI Gothic", "IPAPGothic"},
      {"ＭＳ 明朝", "IPAMincho"},
      {"MS Mincho", "IPAMincho"},
      {"ＭＳ Ｐ明朝", "IPAPMincho"},
      {"MS PMincho", "IPAPMincho"},
      {"", "IPAGothic"},
      {"Arial", "Arial"},
      {"游ゴシック", "游ゴシック"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FreeTypeFontRasterizer::MappedFamily(ByteString(Utf8ToCp932(c.face).c_str())),
              c.family)
        << c.face;
  }
}

TEST(FreeTypeFonts, CellHeightIsWindowsAscentPlusDescent) {
  if (!HaveIpaGothic()) GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  for (int32_t height : {16, 32, 64, 128}) {
    auto face = Open("ＭＳ ゴシック", height);
    ASSERT_TRUE(face);
    // IPA Gothic's Windows ascent and descent are 1802 + 401 of its 2048 units: the em is
    // about 0.93 of the cell, and a full-width character is one em wide.
    const int32_t em = (height * 2048 + 2203 / 2) / 2203;
    EXPECT_EQ(face->MeasureChar(Code("あ")), em) << height;
    EXPECT_EQ(face->MeasureChar(Code("A")), (em + 1) / 2) << height;  // half an em, rounded
    Drawn d = Draw(*face, Code("あ"), height);
    EXPECT_GT(d.Count(), 0);
    for (int32_t y = height; y < d.height; ++y) EXPECT_FALSE(d.RowHasInk(y)) << height;
    // Solid pixels only: nothing but the given value is written.
    for (uint16_t p : d.pixels) EXPECT_TRUE(p == 0 || p == 0x7FFF);
  }
}

TEST(FreeTypeFonts, SynthesizedBoldWidensAndAdvancesFurther) {
  if (!HaveIpaGothic()) GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  auto regular = Open("ＭＳ ゴシック", 64);
  auto semibold = Open("ＭＳ ゴシック", 64, 550);
  auto bold = Open("ＭＳ ゴシック", 64, 700);
  const uint16_t a = Code("あ");
  EXPECT_EQ(semibold->MeasureChar(a), regular->MeasureChar(a));
  EXPECT_EQ(bold->MeasureChar(a), regular->MeasureChar(a) + 2);
  EXPECT_GT(Draw(*bold, a, 64).Count(), Draw(*regular, a, 64).Count());
  EXPECT_EQ(Draw(*semibold, a, 64).Count(), Draw(*regular, a, 64).Count());
}

TEST(FreeTypeFonts, ItalicLeansWithoutChangingTheAdvance) {
  if (!HaveIpaGothic()) GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  auto upright = Open("ＭＳ ゴシック", 48);
  auto italic = Open("ＭＳ ゴシック", 48, 400, true);
  const uint16_t l = Code("l");
  EXPECT_EQ(italic->MeasureChar(l), upright->MeasureChar(l));
  // The top of an italic "l" lies right of its bottom.
  Drawn d = Draw(*italic, l, 48);
  auto firstInk = [&](int32_t y) {
    for (int32_t x = 0; x < d.width; ++x) {
      if (d.At(x, y)) return x;
    }
    return -1;
  };
  int32_t top = -1, bottom = -1;
  for (int32_t y = 0; y < 48; ++y) {
    if (d.RowHasInk(y)) {
      if (top < 0) top = y;
      bottom = y;
    }
  }
  ASSERT_GT(bottom, top);
  EXPECT_GT(firstInk(top), firstInk(bottom) + 3);
}

TEST(FreeTypeFonts, UnderlineAndStrikeOutSpanTheAdvance) {
  if (!HaveIpaGothic()) GTEST_SKIP() << "IPA Gothic (fonts-ipafont-gothic) is not installed";
  auto plain = Open("ＭＳ ゴシック", 32);
  auto lined = Open("ＭＳ ゴシック", 32, 400, false, true, true);
  const uint16_t space = ' ';
  EXPECT_EQ(Draw(*plain, space, 32).Count(), 0);
  Drawn d = Draw(*lined, space, 32);
  const int32_t advance = lined->MeasureChar(space);
  int32_t rows = 0;
  for (int32_t y = 0; y < 32; ++y) {
    if (!d.RowHasInk(y)) continue;
    ++rows;
    for (int32_t x = 0; x < d.width; ++x) EXPECT_EQ(d.At(x, y), x >= 32 && x < 32 + advance);
  }
  EXPECT_GE(rows, 2);  // one line at least for each
}

TEST(FreeTypeFonts, OddRequestsAndCharacters) {
  EXPECT_EQ(Open("ＭＳ ゴシック", 0), nullptr);
  EXPECT_EQ(Open("ＭＳ ゴシック", -12), nullptr);
  // A family that does not exist still gets a font that can show Japanese.
  auto other = Open("NoSuchFamily", 24);
  ASSERT_TRUE(other);
  EXPECT_GT(Draw(*other, Code("漢"), 24).Count(), 0);
  // Codes CP932 has no character for draw the default glyph, and a lead byte alone is a
  // character of its own; none of them may fail.
  for (uint16_t code : {uint16_t{0x80}, uint16_t{0xA0}, uint16_t{0xFD}, uint16_t{0x8540},
                        uint16_t{0xFCFC}, uint16_t{0x01}}) {
    EXPECT_GE(other->MeasureChar(code), 0);
    Draw(*other, code, 24);
  }
  // Drawing far outside the canvas is clipped.
  std::vector<uint16_t> pixels(16, 0);
  GlyphCanvas small{pixels.data(), 4, 4, 4};
  other->DrawChar(Code("漢"), small, -20, -20, 1);
  other->DrawChar(Code("漢"), small, 3, 3, 1);
  other->DrawChar(Code("漢"), small, 1000, 0, 1);
}

TEST(FreeTypeFonts, TheSameRequestSharesOneFont) {
  auto a = Open("ＭＳ ゴシック", 20);
  auto b = Open("ＭＳ ゴシック", 20);
  auto c = Open("ＭＳ ゴシック", 21);
  EXPECT_EQ(a.get(), b.get());
  EXPECT_NE(a.get(), c.get());
}

}  // namespace
}  // namespace tsumugi
