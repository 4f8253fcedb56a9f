/*
 * Writes small K16 files in memory, runs them through DecodeK16 and checks the pixels or the
 * refusal. MakeK16 lays out a file from its parts, and Palette supplies the colours for 8-bit
 * pictures. The refusal cases use the same builder and break the result with an odd argument or by
 * editing the finished bytes.
 */
#include <gtest/gtest.h>

#include "gfx/picture_decoders.h"
#include "gfx_decode/test_support.h"

namespace tsumugi {
namespace {

using test::Bytes;
using test::PixelsOf;

// "K16", the row offset at 8, width, height and bit count at 16, 20, 24, the palette at 28.
Bytes MakeK16(int32_t width, int32_t height, uint32_t bits, const std::vector<uint16_t>& palette,
              const Bytes& rows, uint32_t rowOffset = 0) {
  Bytes file = {'K', '1', '6', 0, 0, 0, 0, 0};
  test::PutU32(file, 0);
  test::PutU32(file, 0);
  test::PutU32(file, static_cast<uint32_t>(width));
  test::PutU32(file, static_cast<uint32_t>(height));
  test::PutU32(file, bits);
  for (uint16_t p : palette) test::PutU16(file, p);
  // Without a palette the file is still filled up to 52 bytes, the least DecodeK16 accepts; 256
  // colours already take it to 28 + 512 = 540.
  if (file.size() < 52) file.resize(52, 0);
  // Patched in late because the default offset is the size before the rows are added.
  test::PutU32At(file, 8, rowOffset ? rowOffset : static_cast<uint32_t>(file.size()));
  file.insert(file.end(), rows.begin(), rows.end());
  return file;
}

std::vector<uint16_t> Palette() {
  std::vector<uint16_t> palette(256, 0);
  palette[1] = 0x7C00;
  palette[2] = 0x03E0;
  palette[255] = 0xFFFF;  // taken as it is, bit 15 too
  return palette;
}

TEST(K16Decoder, EightBitsGoThroughThePalette) {
  // 3 x 2: rows padded to 4 bytes, top row first.
  Bytes file = MakeK16(3, 2, 8, Palette(), {1, 2, 255, 9, 0, 1, 2, 9});
  Surface s;
  ASSERT_TRUE(DecodeK16(file.data(), file.size(), s));
  // The 9s are padding: read as pixels, they would make the second row start 9, 0, 1 instead of 0,
  // 1, 2.
  EXPECT_EQ(PixelsOf(s), (std::vector<uint16_t>{0x7C00, 0x03E0, 0xFFFF, 0, 0x7C00, 0x03E0}));
  EXPECT_EQ(s.Alpha(), nullptr);
}

TEST(K16Decoder, SixteenBitsAreCopied) {
  Bytes rows;
  for (uint32_t p : {0x1234u, 0x7FFFu, 0u, 0xABCDu, 0x0001u, 0u}) test::PutU16(rows, p);
  Bytes file = MakeK16(2, 3, 16, {}, rows);
  Surface s;
  ASSERT_TRUE(DecodeK16(file.data(), file.size(), s));
  EXPECT_EQ(PixelsOf(s), (std::vector<uint16_t>{0x1234, 0x7FFF, 0, 0xABCD, 0x0001, 0}));
}

TEST(K16Decoder, OtherBitCountsGiveAnUnwrittenPicture) {
  // There are no row bytes at all, yet decoding succeeds with black pixels.
  Bytes file = MakeK16(2, 2, 24, {}, {});
  Surface s;
  ASSERT_TRUE(DecodeK16(file.data(), file.size(), s));
  EXPECT_EQ(PixelsOf(s), (std::vector<uint16_t>{0, 0, 0, 0}));
}

TEST(K16Decoder, RefusesFilesThatDoNotHoldTheirRowsOrPalette) {
  struct Case {
    const char* what;
    Bytes file;
  };
  // Two padded rows need 8 bytes and 6 are given.
  Bytes shortRows = MakeK16(3, 2, 8, Palette(), {1, 2, 255, 9, 0, 1});
  Bytes noPalette = MakeK16(1, 1, 8, {}, {1});  // 52 bytes: the palette would reach 540
  Bytes offsetPastEnd = MakeK16(2, 1, 16, {}, {0, 0, 0, 0}, 0xFFFFFFF0u);
  Bytes header = MakeK16(1, 1, 16, {}, {});
  header.resize(51);
  Bytes notK16 = MakeK16(1, 1, 16, {}, {0, 0});
  notK16[2] = '5';
  // The largest case uses 24 bits, which needs no rows, so its size alone must cause the refusal;
  // 65536 x 65536 would wrap to 0 in 32 bits.
  Case cases[] = {
      {"rows past the end", shortRows},
      {"palette past the end", noPalette},
      {"row offset past the end", offsetPastEnd},
      {"under 52 bytes", header},
      {"no signature", notK16},
      {"negative height", MakeK16(1, -1, 16, {}, {0, 0})},
      {"zero width", MakeK16(0, 1, 16, {}, {0, 0})},
      {"larger than any picture", MakeK16(1 << 16, 1 << 16, 24, {}, {})},
  };
  for (const Case& c : cases) {
    Surface s;
    EXPECT_FALSE(DecodeK16(c.file.data(), c.file.size(), s)) << c.what;
  }
}

}  // namespace
}  // namespace tsumugi
