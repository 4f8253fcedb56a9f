/*
 * Checks DecodePng on PNG files built in code and on a corpus on disk, comparing 15-bit pixels and
 * the optional alpha plane. GoodCases pairs layouts with the expected result, and MakePng turns
 * each layout into file bytes. For the corpus, ListPngSuite sorts files into kinds by name and
 * folder, and DecodeFile reduces each one to a Decoded value that is checked for acceptance or
 * compared with a twin. The corpus tests also demand a minimum count, so a missing folder cannot
 * pass as success.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <regex>
#include <string>

#include "gfx/picture_decoders.h"
#include "gfx_decode/test_support.h"
#include "platform/codecs/library_codecs.h"

namespace tsumugi {
namespace {

using test::Bytes;
using test::MakePng;
using test::PixelsOf;
using test::PngLayout;
using test::Rgb;

// Five bits per channel with red on top, as Rgb packs them: Rgb(0x0F, 0x88, 0xF7) cuts to 1, 17
// and 30, giving 0x063E.
constexpr uint16_t R = 0x7C00, G = 0x03E0, B = 0x001F, W = 0x7FFF, K = 0;

struct PngCase {
  const char* what;
  PngLayout layout;
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> alpha;  // empty: no AlphaPlane
};

PngLayout Png(uint32_t width, uint32_t height, uint8_t depth, uint8_t type, std::vector<Bytes> rows,
              Bytes palette = {}, Bytes transparency = {}) {
  return {width, height, depth, type, std::move(rows), std::move(palette), std::move(transparency)};
}

PngCase Case(const char* what, PngLayout layout, std::vector<uint16_t> pixels,
             std::vector<uint8_t> alpha = {}) {
  return {what, std::move(layout), std::move(pixels), std::move(alpha)};
}

std::vector<PngCase> GoodCases() {
  const Bytes palette = {255, 0, 0, 0, 255, 0, 0, 0, 255, 255, 255, 255};
  std::vector<PngCase> cases;
  cases.push_back(
      Case("RGB 8", Png(2, 1, 8, 2, {{255, 0, 0, 0x0F, 0x88, 0xF7}}), {R, Rgb(0x0F, 0x88, 0xF7)}));
  // Each 16-bit sample is stored high byte first and only that byte counts: 0x80FF, 0x07FF and
  // 0xF800 become 0x80, 0x07 and 0xF8.
  cases.push_back(Case(
      "RGB 16 keeps the high bytes",
      Png(2, 1, 16, 2, {{0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0x80, 0xFF, 0x07, 0xFF, 0xF8, 0x00}}),
      {R, Rgb(0x80, 0x07, 0xF8)}));
  // Alpha goes to its own plane and is not blended into the colour: the white pixel with alpha 0
  // stays W.
  cases.push_back(Case("RGB with alpha 8", Png(2, 1, 8, 6, {{0, 0, 255, 200, 255, 255, 255, 0}}),
                       {B, W}, {200, 0}));
  cases.push_back(Case("RGB with alpha 16",
                       Png(1, 1, 16, 6, {{0x00, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x7F, 0x01}}), {G},
                       {0x7F}));
  // Samples fill a byte from the high bit down: 0xA0 starts 1, 0, 1, and the five bits left over
  // are padding.
  cases.push_back(Case("grey 1", Png(3, 1, 1, 0, {{0xA0}}), {W, K, W}));
  // 0x1B holds the samples 0, 1, 2 and 3. Repeating the two bits turns 1 into 0x55 and 2 into
  // 0xAA, so 3 reaches full white.
  cases.push_back(Case("grey 2 widens by repeating bits", Png(4, 1, 2, 0, {{0x1B}}),
                       {K, Rgb(0x55, 0x55, 0x55), Rgb(0xAA, 0xAA, 0xAA), W}));
  cases.push_back(Case("grey 4", Png(2, 1, 4, 0, {{0xF8}}), {W, Rgb(0x88, 0x88, 0x88)}));
  cases.push_back(Case("grey 8", Png(2, 1, 8, 0, {{0x40, 0xFF}}), {Rgb(0x40, 0x40, 0x40), W}));
  cases.push_back(Case("grey 16", Png(1, 1, 16, 0, {{0xC0, 0x11}}), {Rgb(0xC0, 0xC0, 0xC0)}));
  // For grey, tRNS holds one 16-bit sample value, here 0x0080. The pixel equal to it gets alpha 0
  // and the other 255, while the colours stay as they are.
  cases.push_back(Case("grey 8 with tRNS", Png(2, 1, 8, 0, {{0x80, 0xFF}}, {}, {0x00, 0x80}),
                       {Rgb(0x80, 0x80, 0x80), W}, {0, 255}));
  cases.push_back(
      Case("grey 1 with tRNS", Png(2, 1, 1, 0, {{0x80}}, {}, {0x00, 0x00}), {W, K}, {255, 0}));
  // The key is three 16-bit samples, here 0, 0, 255, so the blue pixel alone becomes transparent.
  cases.push_back(Case("RGB 8 with tRNS",
                       Png(2, 1, 8, 2, {{255, 0, 0, 0, 0, 255}}, {}, {0, 0, 0, 0, 0, 255}), {R, B},
                       {255, 0}));
  cases.push_back(Case("palette 1", Png(3, 1, 1, 3, {{0x40}}, palette), {R, G, R}));
  cases.push_back(Case("palette 2", Png(4, 1, 2, 3, {{0x1B}}, palette), {R, G, B, W}));
  // Each row starts on a new byte. Three 4-bit indices need a byte and a half, so the last half
  // byte of 0x20 and of 0x10 is padding.
  cases.push_back(Case("palette 4, two rows",
                       Png(3, 2, 4, 3, {{0x01, 0x20}, {0x32, 0x10}}, palette), {R, G, B, W, B, G}));
  cases.push_back(Case("palette 8", Png(3, 1, 8, 3, {{3, 2, 1}}, palette), {W, B, G}));
  // With a palette, tRNS lists one alpha per entry from index 0. Index 3 lies past the two given,
  // so it counts as opaque.
  cases.push_back(Case("palette with tRNS shorter than the palette",
                       Png(3, 1, 8, 3, {{0, 1, 3}}, palette, {10, 0}), {R, G, W}, {10, 0, 255}));
  return cases;
}

TEST(PngDecoder, ExpandsCutsAndWidensAsAsked) {
  LibraryImageCodecs codecs;
  for (const PngCase& c : GoodCases()) {
    Bytes file = MakePng(c.layout);
    Surface s;
    // A refused file stops the test here, before the checks below look at a surface that was not
    // filled.
    ASSERT_TRUE(DecodePng(codecs, file.data(), file.size(), s)) << c.what;
    EXPECT_EQ(s.Width(), static_cast<int32_t>(c.layout.width)) << c.what;
    EXPECT_EQ(PixelsOf(s), c.pixels) << c.what;
    EXPECT_EQ(test::AlphaOf(s), c.alpha) << c.what;
  }
}

TEST(PngDecoder, RefusesGreyWithAlphaAndDamagedFiles) {
  LibraryImageCodecs codecs;
  Bytes good = MakePng(Png(2, 1, 8, 2, {{255, 0, 0, 0, 255, 0}}));
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes badCrc = good;
  // Offset 29 is 8 signature, 4 length, 4 type and 13 data bytes, so this flips a bit of the
  // stored CRC and leaves the header fields valid.
  badCrc[29] ^= 1;  // inside the IHDR chunk
  Bytes truncated = good;
  // The 20 bytes are the 12-byte IEND chunk, the CRC of IDAT and the checksum that ends the zlib
  // stream; the pixel bytes themselves are still there.
  truncated.resize(good.size() - 20);
  Bytes noSignature = good;
  noSignature[1] = 'Q';
  // The zlib stream is valid but empty, while the header promises one row.
  Bytes noData = MakePng(Png(2, 1, 8, 2, {}));
  // At one bit per pixel a row would need 12500 bytes, and the data holds a single row of one
  // byte.
  Bytes huge = MakePng(Png(100000, 100000, 1, 0, {{0}}));
  Case cases[] = {
      {"grey with alpha 8", MakePng(Png(1, 1, 8, 4, {{0x80, 0xFF}}))},
      {"grey with alpha 16", MakePng(Png(1, 1, 16, 4, {{0x80, 0, 0xFF, 0}}))},
      {"bad chunk CRC", badCrc},
      {"cut off", truncated},
      {"no signature", noSignature},
      {"too few rows", noData},
      {"size the file cannot hold", huge},
      {"signature only", Bytes(good.begin(), good.begin() + 8)},
  };
  for (const Case& c : cases) {
    Surface s;
    EXPECT_FALSE(DecodePng(codecs, c.file.data(), c.file.size(), s)) << c.what;
  }
}

// The suite's files, walked on disk: PngSuite names carry their colour type after "n" or
// "i" (basn4a08 is grey with alpha), libpng's own test files say "gray-alpha"; crashers/ and
// badpal/ hold damaged files.
struct SuiteFile {
  std::string path;  // relative to the suite
  bool greyWithAlpha = false;
  bool crasher = false;
  bool badPalette = false;
};

std::vector<SuiteFile> ListPngSuite(const std::filesystem::path& root) {
  // The whole name has to match. In basn4a08.png the "n" is followed by colour type 4, the channel
  // letter and the two-digit depth; the group captures the 4.
  static const std::regex kPngSuiteName(".*[ni]([0-6])[gcpa][0-9][0-9]\\.png");
  std::vector<SuiteFile> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".png") continue;
    SuiteFile f;
    f.path = std::filesystem::relative(entry.path(), root).string();
    std::string name = entry.path().filename().string();
    // The match keeps iterators into name, so name has to be a variable that outlives it.
    std::smatch match;
    f.greyWithAlpha = name.find("gray-alpha") != std::string::npos ||
                      (std::regex_match(name, match, kPngSuiteName) && match[1] == "4");
    f.crasher = f.path.find("crashers/") != std::string::npos;
    f.badPalette = f.path.find("badpal/") != std::string::npos;
    files.push_back(f);
  }
  // Directory iteration has no fixed order; sorting makes failures appear in the same order on
  // each run.
  std::sort(files.begin(), files.end(),
            [](const SuiteFile& a, const SuiteFile& b) { return a.path < b.path; });
  return files;
}

struct Decoded {
  bool ok = false;
  std::vector<uint16_t> pixels;
  std::vector<uint8_t> alpha;
  bool operator==(const Decoded& o) const = default;
};

// Pixels and alpha stay empty for a refused file, since the surface is only read after a
// successful decode.
Decoded DecodeFile(const std::filesystem::path& path) {
  static LibraryImageCodecs codecs;
  Bytes file = test::ReadHostFile(path);
  Surface s;
  Decoded d;
  d.ok = DecodePng(codecs, file.data(), file.size(), s);
  if (d.ok) {
    d.pixels = PixelsOf(s);
    d.alpha = test::AlphaOf(s);
  }
  return d;
}

TEST(PngSuite, GoodFilesDecodeGreyWithAlphaAndBrokenOnesAreRefused) {
  std::filesystem::path root = test::TestData() / "pngsuite";
  std::vector<SuiteFile> files = ListPngSuite(root);
  // With few or no files the loop below would pass without checking anything.
  ASSERT_GT(files.size(), 190u);
  int decoded = 0;
  for (const SuiteFile& f : files) {
    Decoded d = DecodeFile(root / f.path);
    if (f.crasher) {
      // libpng refuses them all but the zero-length chunks, which it only warns about.
      EXPECT_EQ(d.ok, f.path.find("empty_ancillary") != std::string::npos) << f.path;
    } else if (!f.badPalette) {
      // badpal/: indices past the palette decode to something; nothing is read outside it.
      EXPECT_EQ(d.ok, !f.greyWithAlpha) << f.path;
      decoded += d.ok;
    }
  }
  EXPECT_GT(decoded, 140);
}

TEST(PngSuite, InterlacedAndGammaVariantsDecodeAlike) {
  std::filesystem::path root = test::TestData() / "pngsuite";
  int pairs = 0;
  for (const SuiteFile& f : ListPngSuite(root)) {
    std::filesystem::path path(f.path);
    std::string name = path.filename().string();
    std::string folder = path.parent_path().string();
    std::string twin;
    // iXXX is the Adam7 copy of XXX.
    if (folder.rfind("libpng-contrib-pngsuite", 0) == 0 && name[0] == 'i') {
      // The twin has the same name without the leading letter: ibasn0g01.png is compared with
      // basn0g01.png.
      twin = "libpng-contrib-pngsuite/" + name.substr(1);
    }
    // .png, X-linear.png and X-sRGB.png hold the samples of X.png with other gamma
    // chunks, which the decoder does not apply (palette files also change their palettes).
    for (const char* gamma : {"-1.8", "-linear", "-sRGB"}) {
      size_t at = name.find(gamma);
      if (folder == "libpng-testpngs" && at != std::string::npos && name.rfind("palette", 0) != 0) {
        // Only the gamma mark is cut out and what follows it is kept, so X-linear.png leads to
        // X.png.
        twin = folder + "/" + name.substr(0, at) + name.substr(at + std::strlen(gamma));
      }
    }
    // Files without a twin are passed over, which is why the number of pairs is checked at the
    // end.
    if (twin.empty() || !std::filesystem::exists(root / twin)) continue;
    Decoded a = DecodeFile(root / f.path);
    Decoded b = DecodeFile(root / twin);
    EXPECT_TRUE(a == b) << f.path << " vs " << twin;
    ++pairs;
  }
  EXPECT_GT(pairs, 50);
}

}  // namespace
}  // namespace tsumugi
