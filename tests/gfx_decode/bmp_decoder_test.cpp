/*
 * Builds small BMP files in memory and checks the pixels and alpha plane that decoding leaves in a
 * Surface. Most files come from a BmpLayout that MakeBmp turns into bytes; the OS/2 one is written
 * by hand because its header has another shape. GoodCases supplies the pictures that must decode,
 * and the refusal test changes a valid layout or its bytes to reach one rejection at a time.
 * DecodeBmp is called directly except for top-down files, which it refuses and DecodePicture then
 * handles. File rows run bottom first unless the height is negative, whereas expected pixels are
 * listed top row first.
 */
#include <gtest/gtest.h>

#include "gfx/picture_decoders.h"
#include "gfx_decode/test_support.h"

namespace tsumugi {
namespace {

using test::BmpLayout;
using test::Bytes;
using test::MakeBmp;
using test::PixelsOf;
using test::Rgb;

constexpr uint16_t R = 0x7C00, G = 0x03E0, B = 0x001F, W = 0x7FFF, K = 0;
// Palette indices 0..3 are red, green, blue, white.
const std::vector<uint32_t> kPalette = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The layouts are filled by position: width, height, bits, compression, header size, colours used,
// palette, masks, pixel bytes. A new field in the middle of BmpLayout would shift the values in
// each of these lists.
struct BmpCase {
  const char* what;
  BmpLayout layout;
  std::vector<uint16_t> expected;  // top row first
};

// A 3 x 2 picture, top row R G B over W R G, stored bottom row first in every layout.
std::vector<BmpCase> GoodCases() {
  const std::vector<uint16_t> grid = {R, G, B, W, R, G};
  std::vector<BmpCase> cases;
  // Pixels sit in the high bits first: 0x60 starts with 011, the bottom row K W W, and 0xA0 with
  // 101, the top row W K W. Rows are padded to four bytes. Zero colours used stands for the full
  // palette of the depth, here two entries.
  cases.push_back({"1 bit, two colours",
                   {3, 2, 1, 0, 40, 0, {0x000000, 0xFFFFFF}, {}, {0x60, 0, 0, 0, 0xA0, 0, 0, 0}},
                   {W, K, W, K, W, W}});
  // The high nibble is the left pixel: 0x30 0x10 gives indices 3, 0, 1, which is W R G, and the
  // last nibble is unused.
  cases.push_back(
      {"4 bits", {3, 2, 4, 0, 40, 4, kPalette, {}, {0x30, 0x10, 0, 0, 0x01, 0x20, 0, 0}}, grid});
  cases.push_back({"8 bits, four colours used",
                   {3, 2, 8, 0, 40, 4, kPalette, {}, {3, 0, 1, 0, 0, 1, 2, 0}},
                   grid});
  cases.push_back({"8 bits, index past the palette is black",
                   {3, 2, 8, 0, 40, 2, {0xFF0000, 0x00FF00}, {}, {3, 0, 1, 0, 0, 1, 2, 0}},
                   {R, G, K, K, R, G}});
  // The fourth value of each row is padding: three pixels take 6 bytes and a row occupies 8.
  Bytes rgb555;
  for (uint16_t p : {W, R, G, K, R, G, B, K}) test::PutU16(rgb555, p);
  cases.push_back({"16 bits, 5-5-5", {3, 2, 16, 0, 40, 0, {}, {}, rgb555}, grid});
  Bytes rgb565;
  for (int p : {0xFFFF, 0xF800, 0x07E0, 0, 0xF800, 0x07E0, 0x001F, 0})
    test::PutU16(rgb565, static_cast<uint32_t>(p));
  cases.push_back({"16 bits, 5-6-5 bit fields",
                   {3, 2, 16, 3, 40, 0, {}, {0xF800, 0x07E0, 0x1F}, rgb565},
                   grid});
  cases.push_back({"16 bits, 5-6-5 bit fields in a version 5 header",
                   {3, 2, 16, 3, 124, 0, {}, {0xF800, 0x07E0, 0x1F}, rgb565},
                   grid});
  // 4-bit fields widen by repeating their bits: 0xA becomes 0xAA, which keeps 21 of 31.
  Bytes rgb444;
  for (int p : {0x0A5F, 0x0000, 0x0FFF, 0, 0x0F00, 0x00F0, 0x000F, 0})
    test::PutU16(rgb444, static_cast<uint32_t>(p));
  cases.push_back({"16 bits, 4-4-4 bit fields",
                   {3, 2, 16, 3, 40, 0, {}, {0x0F00, 0x00F0, 0x000F}, rgb444},
                   {R, G, B, Rgb(0xAA, 0x55, 0xFF), K, W}});
  cases.push_back({"24 bits",
                   {3, 2, 24, 0, 40, 0, {}, {}, {255, 255, 255, 0, 0,   255,
                                                 0,   255, 0,   0, 0,   0,  // W R G + padding
                                                 0,   0,   255, 0, 255, 0,
                                                 255, 0,   0,   0, 0,   0}},
                   grid});
  // A row is 9 bytes of pixels and 3 of padding. The data has 12 + 9 = 21 bytes, so the top row,
  // stored last, has its pixels but no padding, and that is enough.
  cases.push_back({"24 bits, the last row's padding missing",
                   {3, 2, 24, 0, 40, 0, {}, {}, {255, 255, 255, 0,   0, 255, 0, 255, 0, 0, 0,
                                                 0,   0,   0,   255, 0, 255, 0, 255, 0, 0}},
                   grid});
  // File bytes run blue, green, red, while Rgb takes red first; hence the reversed order.
  cases.push_back({"24 bits, low bits dropped",
                   {1, 1, 24, 0, 40, 0, {}, {}, {0x0F, 0x88, 0xF7, 0}},
                   {Rgb(0xF7, 0x88, 0x0F)}});
  cases.push_back({"8 bits, version 4 header",
                   {3, 2, 8, 0, 108, 4, kPalette, {}, {3, 0, 1, 0, 0, 1, 2, 0}},
                   grid});
  // RLE8 over 4 x 3: a run, end of line, an odd absolute run with its pad byte, a delta one row
  // up, one pixel, end of bitmap. Skipped pixels stay black.
  cases.push_back(
      {"RLE8 with runs, absolute runs and a delta",
       {4, 3, 8, 1, 40, 4, kPalette, {}, {2, 1, 0, 0, 0, 3, 2, 3, 0, 0, 0, 2, 0, 1, 1, 3, 0, 1}},
       {K, K, K, W, B, W, R, K, G, G, K, K}});
  // The excess of the run of five must not spill into the next row: the bottom row is G G, and
  // after the end of line one B leaves the last pixel black.
  cases.push_back({"RLE8 run longer than the row is cut at its end",
                   {2, 2, 8, 1, 40, 4, kPalette, {}, {5, 1, 0, 0, 1, 2, 0, 1}},
                   {B, K, G, G}});
  // 5, 0x12 alternates indices 1 and 2 for five pixels, G B G B G. The absolute run of three packs
  // 3, 0, 2 into two bytes; that count is already even, so no pad byte follows.
  cases.push_back({"RLE4 with a run of alternating nibbles and an absolute run",
                   {5, 2, 4, 2, 40, 4, kPalette, {}, {5, 0x12, 0, 0, 0, 3, 0x30, 0x20, 0, 1}},
                   {W, R, B, K, K, G, B, G, B, G}});
  // The single run fills the bottom row; the row never reached stays black and the file still
  // counts as decoded.
  cases.push_back({"RLE8 data ending without end of bitmap",
                   {2, 2, 8, 1, 40, 4, kPalette, {}, {2, 3}},
                   {K, K, W, W}});
  return cases;
}

TEST(BmpDecoder, DecodesEveryDepthAndCompression) {
  for (const BmpCase& c : GoodCases()) {
    Bytes file = MakeBmp(c.layout);
    Surface s;
    ASSERT_TRUE(DecodeBmp(file.data(), file.size(), s)) << c.what;
    EXPECT_EQ(s.Width(), c.layout.width) << c.what;
    EXPECT_EQ(s.Height(), c.layout.height) << c.what;
    EXPECT_EQ(PixelsOf(s), c.expected) << c.what;
    EXPECT_EQ(s.Alpha(), nullptr) << c.what;
  }
}

TEST(BmpDecoder, Os2CoreHeader) {
  // 4 bits, 16 three-byte palette entries, 16-bit sizes.
  Bytes file = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
  test::PutU32(file, 12);
  test::PutU16(file, 3);
  test::PutU16(file, 2);
  test::PutU16(file, 1);
  test::PutU16(file, 4);
  for (int i = 0; i < 16; ++i) {
    uint32_t c = i < 4 ? kPalette[static_cast<size_t>(i)] : 0;
    // Palette entries are stored blue, green, red without a fourth byte. This header has no count
    // of colours used, so all 16 entries of a 4-bit palette must be present.
    file.insert(file.end(), {uint8_t(c), uint8_t(c >> 8), uint8_t(c >> 16)});
  }
  // The pixel offset is known only once the palette is written: 14 + 12 + 16 * 3 = 74.
  test::PutU32At(file, 10, static_cast<uint32_t>(file.size()));
  file.insert(file.end(), {0x30, 0x10, 0, 0, 0x01, 0x20, 0, 0});
  Surface s;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), s));
  EXPECT_EQ(PixelsOf(s), (std::vector<uint16_t>{R, G, B, W, R, G}));
}

TEST(BmpDecoder, ThirtyTwoBitsKeepTheirFourthByteAsAlpha) {
  BmpLayout layout{2,
                   2,
                   32,
                   0,
                   40,
                   0,
                   {},
                   {},
                   {255, 255, 255, 0, 0, 0, 255, 128,  // bottom: white (alpha 0), red (128)
                    255, 0, 0, 255, 0, 255, 0, 7}};    // top: blue (255), green (7)
  Bytes file = MakeBmp(layout);
  Surface s;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), s));
  EXPECT_EQ(PixelsOf(s), (std::vector<uint16_t>{B, G, W, R}));
  EXPECT_EQ(test::AlphaOf(s), (std::vector<uint8_t>{255, 7, 0, 128}));
  // The masks of a bit-field header change nothing on this path.
  layout.compression = 3;
  // Red and blue are exchanged compared with the usual masks, so a decoder that obeyed them would
  // give different pixels from the first file.
  layout.masks = {0xFF, 0xFF00, 0xFF0000};
  file = MakeBmp(layout);
  Surface t;
  ASSERT_TRUE(DecodeBmp(file.data(), file.size(), t));
  EXPECT_EQ(PixelsOf(t), PixelsOf(s));
  // A picture decoded over it afterwards has no AlphaPlane.
  Bytes rgb = MakeBmp(GoodCases()[8].layout);
  // t still holds the alpha plane of the 32-bit picture. Index 8 is the plain 24-bit case, so
  // inserting cases before it changes which file is used here.
  ASSERT_TRUE(DecodeBmp(rgb.data(), rgb.size(), t));
  EXPECT_EQ(t.Alpha(), nullptr);
}

TEST(BmpDecoder, RefusesWhatTheConversionDoesNotTake) {
  // This layout decodes as it stands, being the four-colour case above, so a refusal below comes
  // from the change made to it.
  const BmpLayout base{3, 2, 8, 0, 40, 4, kPalette, {}, {3, 0, 1, 0, 0, 1, 2, 0}};
  struct Case {
    const char* what;
    Bytes file;
  };
  auto with = [&](auto change) {
    BmpLayout layout = base;
    change(layout);
    return MakeBmp(layout);
  };
  Bytes planes = MakeBmp(base);
  // Low byte of the plane count: 14 bytes of file header, then header size, width and height of
  // four bytes each.
  planes[26] = 2;
  Bytes offsetPastEnd = MakeBmp(base);
  test::PutU32At(offsetPastEnd, 10, 5000);
  Bytes shortFile = MakeBmp(base);
  // One byte less than the file header and a 40-byte info header together, 14 + 40.
  shortFile.resize(53);
  // The cut-off points are tight. The 8-bit rows need at least 4 + 3 = 7 bytes without the last
  // padding and get 6; the 32-bit picture needs 16 and gets 15. Zero colours used asks for 256
  // entries, 1024 bytes, in a file of 78.
  Case cases[] = {
      {"top-down", with([](BmpLayout& s) { s.height = -2; })},
      {"zero width", with([](BmpLayout& s) { s.width = 0; })},
      {"rows cut short", with([](BmpLayout& s) { s.pixels.resize(6); })},
      {"32 bits cut short", MakeBmp({2, 2, 32, 0, 40, 0, {}, {}, Bytes(15, 0)})},
      {"palette past the end of the file", with([](BmpLayout& s) { s.coloursUsed = 0; })},
      {"two planes", planes},
      {"header of 66 bytes", with([](BmpLayout& s) { s.headerSize = 66; })},
      {"2 bits", with([](BmpLayout& s) { s.bits = 2; })},
      {"RLE8 with 4 bits", with([](BmpLayout& s) {
         s.bits = 4;
         s.compression = 1;
       })},
      {"bit fields with 8 bits", with([](BmpLayout& s) { s.compression = 3; })},
      {"unknown compression", with([](BmpLayout& s) { s.compression = 4; })},
      {"pixel offset past the end", offsetPastEnd},
      {"under 54 bytes", shortFile},
      {"larger than any picture", with([](BmpLayout& s) {
         // The product is 2 to the 40th pixels, which would wrap to 0 in 32-bit arithmetic.
         s.width = 1 << 20;
         s.height = 1 << 20;
       })},
  };
  for (const Case& c : cases) {
    Surface s;
    EXPECT_FALSE(DecodeBmp(c.file.data(), c.file.size(), s)) << c.what;
  }
}

TEST(BmpDecoder, TopDownFilesAreLeftToTheSystemLoader) {
  BmpLayout layout{3, -2, 8, 0, 40, 4, kPalette, {}, {0, 1, 2, 0, 3, 0, 1, 0}};
  Bytes file = MakeBmp(layout);
  Surface s;
  EXPECT_FALSE(DecodeBmp(file.data(), file.size(), s));
  // No codecs are supplied, so this route has to work without them.
  PictureServices none;
  ASSERT_TRUE(DecodePicture(none, "top.bmp", file.data(), file.size(), s));
  EXPECT_EQ(PixelsOf(s), (std::vector<uint16_t>{R, G, B, W, R, G}));
  // A 32-bit one loses its alpha there; a top-down RLE file is refused by both.
  Bytes bgra = MakeBmp({1, -2, 32, 0, 40, 0, {}, {}, {0, 0, 255, 9, 0, 255, 0, 9}});
  ASSERT_TRUE(DecodePicture(none, "top.bmp", bgra.data(), bgra.size(), s));
  EXPECT_EQ(PixelsOf(s), (std::vector<uint16_t>{R, G}));
  EXPECT_EQ(s.Alpha(), nullptr);
  Bytes rle = MakeBmp({2, -2, 8, 1, 40, 4, kPalette, {}, {2, 3, 0, 0, 2, 1, 0, 1}});
  EXPECT_FALSE(DecodePicture(none, "top.bmp", rle.data(), rle.size(), s));
}

}  // namespace
}  // namespace tsumugi
