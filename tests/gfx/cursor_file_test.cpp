// The cursor file parser: real .cur files made by others, every bit depth built here pixel by
// pixel, PNG entries, and damaged files that must be refused without reading past them.
#include "gfx/cursor_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/common/png_cursor_decoder.h"
#include "support/cursor_builder.h"

namespace tsumugi {
namespace {

using testing::CursorFile;
using testing::CursorSpec;

const std::filesystem::path kCursors = std::filesystem::path(TSUMUGI_TEST_DATA_DIR) / "cursors";

// A file that can't be opened gives an empty string rather than an error here; the parser then
// refuses it and the caller's ASSERT_TRUE stops the test.
std::string ReadAll(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The pointer borrows the string's storage, so the string must stay alive and unchanged while the
// parser reads from it.
const uint8_t* Bytes(const std::string& s) { return reinterpret_cast<const uint8_t*>(s.data()); }

// Hands the parser a fresh PNG decoder on each call, so bitmap and PNG entries take the same
// route. A test that needs the parser without a decoder calls ParseCursorFile itself.
bool Parse(const std::string& file, CursorImage& out, std::string& why) {
  PngCursorDecoder png;
  return ParseCursorFile(Bytes(file), file.size(), &png, out, why);
}

// Each pixel belongs to one class, so the four counts of an image add up to its width times its
// height. Partial means an alpha from 1 to 254.
struct Counts {
  int32_t opaque = 0, transparent = 0, inverted = 0, partial = 0;
};

// Inverted pixels can't be told apart in the finished image, where they are opaque, so the caller
// passes the number the decoder reported.
Counts CountPixels(const CursorImage& image, int32_t inverted) {
  Counts c;
  for (uint32_t p : image.argb) {
    uint32_t alpha = p >> 24;
    if (alpha == 0xFF) {
      ++c.opaque;
    } else if (alpha == 0) {
      ++c.transparent;
    } else {
      ++c.partial;
    }
  }
  // For entry 0 of the ibeam file the loop should find 26 opaque pixels; with 26 reported as
  // inverted, 0 opaque ones remain, as the table says.
  c.opaque -= inverted;
  c.inverted = inverted;
  return c;
}

TEST(CursorFile, RealCursorsDecodeAsTheirIndexSays) {
  struct Entry {
    const char* file;
    size_t index;
    int32_t side, hotX, hotY, bitCount;
    Counts counts;
  };
  // The counts of a row add up to its side squared, a quick check when adding one: 835 + 2876 + 0
  // + 385 = 4096 = 64 x 64. The index is the entry's place in the directory, counted from 0, not
  // the image the parser would choose.
  const Entry entries[] = {
      {"comctl32_idc_copy.cur", 0, 64, 0, 0, 32, {835, 2876, 0, 385}},
      {"comctl32_idc_copy.cur", 2, 32, 0, 0, 32, {136, 697, 0, 191}},
      {"comctl32_idc_copy.cur", 5, 32, 0, 0, 1, {244, 780, 0, 0}},
      {"mspaint_airbrush.cur", 0, 32, 16, 16, 4, {102, 922, 0, 0}},
      {"ole32_drag_copy.cur", 0, 32, 1, 1, 1, {231, 793, 0, 0}},
      {"riched20_ocr_reverse.cur", 0, 32, 31, 0, 1, {125, 899, 0, 0}},
      {"user32_ocr_cross.cur", 0, 32, 11, 11, 1, {0, 991, 33, 0}},
      {"user32_ocr_cross.cur", 1, 32, 11, 11, 32, {33, 791, 0, 200}},
      {"user32_ocr_ibeam.cur", 0, 32, 6, 9, 1, {0, 998, 26, 0}},
      {"user32_ocr_normal.cur", 1, 32, 2, 2, 32, {71, 712, 0, 241}},
      {"user32_ocr_wait.cur", 0, 32, 16, 16, 1, {209, 815, 0, 0}},
      {"user32_ocr_wait.cur", 1, 32, 16, 16, 32, {154, 580, 0, 290}},
  };
  PngCursorDecoder png;
  for (const Entry& want : entries) {
    SCOPED_TRACE(std::string(want.file) + " #" + std::to_string(want.index));
    std::string file = ReadAll(kCursors / want.file);
    std::vector<CursorEntry> dir;
    std::string why;
    ASSERT_TRUE(ReadCursorDirectory(Bytes(file), file.size(), dir, why)) << why;
    // Ends the test before the lookup below could read past a directory shorter than the table
    // expects.
    ASSERT_LT(want.index, dir.size());
    const CursorEntry& entry = dir[want.index];
    EXPECT_EQ(entry.bitCount, want.bitCount);
    CursorImage image;
    // Starts at a value no row expects, so a decoder that leaves it unset fails the comparison
    // instead of passing as 0.
    int32_t inverted = -1;
    ASSERT_TRUE(DecodeCursorEntry(Bytes(file), file.size(), entry, &png, image, why, &inverted))
        << why;
    EXPECT_EQ(image.width, want.side);
    EXPECT_EQ(image.height, want.side);
    EXPECT_EQ(image.hotX, want.hotX);
    EXPECT_EQ(image.hotY, want.hotY);
    Counts got = CountPixels(image, inverted);
    EXPECT_EQ(got.opaque, want.counts.opaque);
    EXPECT_EQ(got.transparent, want.counts.transparent);
    EXPECT_EQ(got.inverted, want.counts.inverted);
    EXPECT_EQ(got.partial, want.counts.partial);
  }
}

TEST(CursorFile, TheChosenImageIsTheDeepestAtThirtyTwoPixels) {
  int files = 0;
  for (const auto& item : std::filesystem::directory_iterator(kCursors)) {
    if (item.path().extension() != ".cur") continue;
    ++files;
    SCOPED_TRACE(item.path().filename().string());
    std::string file = ReadAll(item.path());
    CursorImage image;
    std::string why;
    ASSERT_TRUE(Parse(file, image, why)) << why;
    EXPECT_EQ(image.width, 32);
    EXPECT_EQ(image.height, 32);
    std::vector<CursorEntry> dir;
    ASSERT_TRUE(ReadCursorDirectory(Bytes(file), file.size(), dir, why));
    // Only entries 32 pixels wide compete, so a deeper image of another width doesn't raise the
    // expected depth.
    int32_t deepest = 0;
    for (const CursorEntry& e : dir) {
      if (e.width == 32) deepest = std::max(deepest, e.bitCount);
    }
    // Depths are compared, not indices: of two entries equally deep, either may be chosen.
    EXPECT_EQ(dir[ChooseCursorEntry(dir)].bitCount, deepest);
  }
  // Without this count an empty folder would pass, since the loop would check nothing. Adding or
  // removing a .cur file means changing the number.
  EXPECT_EQ(files, 8);
}

TEST(CursorFile, EveryDepthWithItsMask) {
  // A 3 x 2 image (odd width, so rows are padded): colours on the top row, and on the bottom
  // row the mask's three cases: clear, set over black (transparent), set over a colour (invert).
  struct Case {
    int32_t bitCount;
    // Empty for 24 and 32 bits, where the rows below hold the colours themselves instead of
    // palette indices.
    std::vector<uint32_t> palette;
    std::vector<uint32_t> top, bottom;  // what the colour bits hold
  };
  const Case cases[] = {
      {1, {0x000000, 0xFFFFFF}, {1, 0, 1}, {1, 0, 1}},
      {4, {0x000000, 0x102030, 0xA0B0C0}, {1, 2, 0}, {2, 0, 1}},
      {8, {0x000000, 0x102030, 0xA0B0C0}, {2, 1, 0}, {2, 0, 1}},
      {24, {}, {0x102030, 0xA0B0C0, 0x000000}, {0x010203, 0x000000, 0x0000FF}},
      {32, {}, {0x102030, 0xA0B0C0, 0x000000}, {0x010203, 0x000000, 0x0000FF}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bitCount);
    CursorSpec spec;
    spec.width = 3;
    spec.height = 2;
    spec.bitCount = c.bitCount;
    spec.hotX = 2;
    spec.hotY = 1;
    spec.palette = c.palette;
    spec.colour = [&c](int32_t x, int32_t y) { return (y == 0 ? c.top : c.bottom)[x]; };
    // Set at (1, 1) and (2, 1) only; the top row and (0, 1) stay clear and must come out opaque.
    spec.mask = [](int32_t x, int32_t y) { return y == 1 && x > 0; };
    CursorImage image;
    std::string why;
    ASSERT_TRUE(Parse(CursorFile({spec}), image, why)) << why;
    // Turns a stored value into its colour. At 4 bits the top row {1, 2, 0} becomes 0x102030,
    // 0xA0B0C0 and 0x000000; at 24 and 32 bits the value passes through.
    auto rgb = [&c](uint32_t v) { return c.bitCount <= 8 ? c.palette[v] : v; };
    // The last two pixels differ only in the colour under the set mask: black gives 0, anything
    // else gives opaque black in place of an inversion. The 32-bit colours all have a zero top
    // byte, so there too the mask must decide.
    const std::vector<uint32_t> want = {0xFF000000 | rgb(c.top[0]),
                                        0xFF000000 | rgb(c.top[1]),
                                        0xFF000000 | rgb(c.top[2]),
                                        0xFF000000 | rgb(c.bottom[0]),
                                        0,
                                        0xFF000000};
    EXPECT_EQ(image.argb, want);
    EXPECT_EQ(image.hotX, 2);
    EXPECT_EQ(image.hotY, 1);
  }
}

TEST(CursorFile, ThirtyTwoBitsWithAlphaNeedNoMask) {
  CursorSpec spec;
  spec.width = 2;
  spec.height = 1;
  spec.bitCount = 32;
  // One pixel with a nonzero alpha makes the alpha count for the whole image. The second pixel
  // therefore stays 0; read through a clear mask it would be opaque black.
  spec.colour = [](int32_t x, int32_t) { return x == 0 ? 0x80FF0000u : 0x00000000u; };
  spec.mask = [](int32_t, int32_t) { return false; };  // the alpha wins over the mask
  spec.withMask = false;
  CursorImage image;
  std::string why;
  ASSERT_TRUE(Parse(CursorFile({spec}), image, why)) << why;
  EXPECT_EQ(image.argb, (std::vector<uint32_t>{0x80FF0000, 0x00000000}));
}

TEST(CursorFile, PngEntries) {
  // The partly transparent values must come back unchanged, which shows that the colours aren't
  // multiplied by their alpha: 0x11223344 stays 0x11223344.
  const std::vector<uint32_t> pixels = {0xFF102030, 0x00000000, 0x80FFFFFF,
                                        0xFF0000FF, 0x11223344, 0xFFFFFFFF};
  CursorSpec spec;
  spec.width = 3;
  spec.height = 2;
  spec.hotX = 1;
  spec.png = testing::RgbaPng(3, 2, pixels);
  const std::string file = CursorFile({spec});
  CursorImage image;
  std::string why;
  ASSERT_TRUE(Parse(file, image, why)) << why;
  EXPECT_EQ(image.width, 3);
  EXPECT_EQ(image.argb, pixels);
  EXPECT_EQ(image.hotX, 1);
  // Without a decoder the entry is refused, not guessed at.
  EXPECT_FALSE(ParseCursorFile(Bytes(file), file.size(), nullptr, image, why));
  // The decoder refuses a body that does not inflate.
  std::string damaged = file;
  // XOR with a nonzero value changes the byte whatever it held, so the copy surely differs from
  // the file that parsed above.
  damaged[damaged.size() - 20] ^= 0x5A;
  EXPECT_FALSE(Parse(damaged, image, why));
}

TEST(CursorFile, DamagedFilesAreRefused) {
  CursorSpec spec;
  spec.width = 8;
  spec.height = 8;
  spec.colour = [](int32_t x, int32_t y) { return static_cast<uint32_t>((x + y) & 1); };
  const std::string good = CursorFile({spec});
  // Overwrites bytes without changing the length, so the other fields and offsets stay valid and
  // only the named damage can cause the refusal. Numbers are little-endian: F0 FF FF FF at 30 is a
  // height of -16, and 01 02 00 00 at 26 is a width of 513.
  auto with = [&good](size_t at, std::string bytes) {
    std::string f = good;
    f.replace(at, bytes.size(), bytes);
    return f;
  };
  // The length is given because a bare literal would end at its first zero byte, here leaving
  // nothing. In the last case this header and the 16-byte entry of the good file put the PNG
  // signature at byte 22, where the bitmap header was.
  const std::string header("\x00\x00\x02\x00\x01\x00", 6);
  CursorSpec noMask = spec;
  noMask.withMask = false;
  const std::vector<std::pair<const char*, std::string>> cases = {
      {"empty", ""},
      {"short directory", good.substr(0, 5)},
      {"icon, not cursor", with(2, std::string("\x01\x00", 2))},
      {"no images", with(4, std::string("\x00\x00", 2))},
      {"directory past the end", with(4, std::string("\x09\x00", 2))},
      {"image past the end", with(14, std::string("\xFF\xFF\x00\x00", 4))},
      {"offset past the end", with(18, std::string("\x00\x00\x01\x00", 4))},
      {"header size too small", with(22, std::string("\x0C\x00\x00\x00", 4))},
      {"zero width", with(26, std::string("\x00\x00\x00\x00", 4))},
      {"negative height", with(30, std::string("\xF0\xFF\xFF\xFF", 4))},
      {"too wide", with(26, std::string("\x01\x02\x00\x00", 4))},
      {"16 bits", with(36, std::string("\x10\x00", 2))},
      {"run-length compressed", with(38, std::string("\x02\x00\x00\x00", 4))},
      {"palette too long", with(54, std::string("\x03\x00\x00\x00", 4))},
      {"no mask below 32 bits", CursorFile({noMask})},
      {"animated",
       "RIFF\x10\x00\x00\x00"
       "ACONanih"},
      {"PNG with no header",
       header + good.substr(6, 16) + std::string("\x89PNG\r\n\x1a\n", 8) + std::string(200, 'x')},
  };
  for (const auto& [name, file] : cases) {
    CursorImage image;
    std::string why;
    EXPECT_FALSE(Parse(file, image, why)) << name;
    // A refusal must also give its reason, which is why each case starts with a fresh, empty
    // string.
    EXPECT_FALSE(why.empty()) << name;
  }
  // Cut anywhere, the file is refused: the directory promises bytes that are not there.
  for (size_t n = 0; n < good.size(); ++n) {
    CursorImage image;
    std::string why;
    EXPECT_FALSE(Parse(good.substr(0, n), image, why)) << n;
  }
  // The undamaged file must parse, or the refusals above would prove nothing about the damage.
  CursorImage image;
  std::string why;
  EXPECT_TRUE(Parse(good, image, why)) << why;
}

// A hotspot out of range is corrected, not refused like the damage above: 40 comes back as 3 at
// the spec's default size, while the 3 given for hotY is kept.
TEST(CursorFile, HotspotOutsideTheImageIsBroughtInside) {
  CursorSpec spec;
  spec.hotX = 40;
  spec.hotY = 3;
  CursorImage image;
  std::string why;
  ASSERT_TRUE(Parse(CursorFile({spec}), image, why)) << why;
  EXPECT_EQ(image.hotX, 3);
  EXPECT_EQ(image.hotY, 3);
}

}  // namespace
}  // namespace tsumugi
