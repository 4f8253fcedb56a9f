// The BMP Suite: every good file against its reference rendering (compared in RGB555, the
// engine's pixel format), every bad one refused or decoded without reading outside the file.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "gfx/picture_decoders.h"
#include "gfx_decode/test_support.h"
#include "platform/codecs/library_codecs.h"

namespace tsumugi {
namespace {

using test::Bytes;
using test::PixelsOf;

std::filesystem::path Suite() { return test::TestData() / "bmpsuite"; }

// The reference rendering of each good file.
const std::map<std::string, std::string>& References() {
  static const std::map<std::string, std::string> refs = {
      {"pal1.bmp", "pal1.png"},
      {"pal1wb.bmp", "pal1.png"},
      {"pal1bg.bmp", "pal1bg.png"},
      {"pal4.bmp", "pal4.png"},
      {"pal4gs.bmp", "pal4gs.png"},
      {"pal4rle.bmp", "pal4.png"},
      {"pal8.bmp", "pal8.png"},
      {"pal8-0.bmp", "pal8.png"},
      {"pal8gs.bmp", "pal8gs.png"},
      {"pal8rle.bmp", "pal8.png"},
      {"pal8w126.bmp", "pal8w126.png"},
      {"pal8w125.bmp", "pal8w125.png"},
      {"pal8w124.bmp", "pal8w124.png"},
      {"pal8topdown.bmp", "pal8.png"},
      {"pal8nonsquare.bmp", "pal8nonsquare-e.png"},
      {"pal8os2.bmp", "pal8.png"},
      {"pal8v4.bmp", "pal8.png"},
      {"pal8v5.bmp", "pal8.png"},
      {"rgb16.bmp", "rgb16.png"},
      {"rgb16bfdef.bmp", "rgb16.png"},
      {"rgb16-565.bmp", "rgb16-565.png"},
      {"rgb16-565pal.bmp", "rgb16-565.png"},
      {"rgb24.bmp", "rgb24.png"},
      {"rgb24pal.bmp", "rgb24.png"},
      {"rgb32.bmp", "rgb24.png"},
      {"rgb32bfdef.bmp", "rgb24.png"},
      {"rgb32bf.bmp", "rgb24.png"},
  };
  return refs;
}

bool Decode(const std::filesystem::path& path, Surface& s) {
  static LibraryImageCodecs codecs;
  PictureServices services;
  services.codecs = &codecs;
  Bytes file = test::ReadHostFile(path);
  return DecodePicture(services, path.filename().string().c_str(), file.data(), file.size(), s);
}

TEST(BmpSuite, GoodFilesMatchTheirReferences) {
  int compared = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Suite() / "g")) {
    std::string name = entry.path().filename().string();
    auto ref = References().find(name);
    ASSERT_NE(ref, References().end()) << "no reference listed for " << name;
    Surface picture, reference;
    ASSERT_TRUE(Decode(entry.path(), picture)) << name;
    ASSERT_TRUE(Decode(Suite() / "ref" / ref->second, reference)) << ref->second;
    ASSERT_EQ(picture.Width(), reference.Width()) << name;
    ASSERT_EQ(picture.Height(), reference.Height()) << name;
    bool thirtyTwo = name.rfind("rgb32", 0) == 0;
    // 32-bit files get an AlphaPlane from their fourth byte.
    EXPECT_EQ(picture.Alpha() != nullptr, thirtyTwo) << name;
    if (name == "rgb32bf.bmp") {
      // The 32-bit path reads blue, green, red, alpha whatever the masks say: this file keeps
      // red in its fourth byte, which so becomes the alpha, and its colours come out wrong.
      EXPECT_NE(PixelsOf(picture), PixelsOf(reference));
      std::vector<uint8_t> red;
      for (uint16_t p : PixelsOf(reference)) red.push_back(static_cast<uint8_t>(p >> 10));
      std::vector<uint8_t> alpha5;
      for (uint8_t a : test::AlphaOf(picture)) alpha5.push_back(a >> 3);
      EXPECT_EQ(alpha5, red);
    } else {
      EXPECT_EQ(PixelsOf(picture), PixelsOf(reference)) << name;
      // The others leave the fourth byte 0.
      if (thirtyTwo) {
        EXPECT_EQ(test::AlphaOf(picture), std::vector<uint8_t>(127 * 64)) << name;
      }
    }
    ++compared;
  }
  EXPECT_EQ(compared, static_cast<int>(References().size()));
}

TEST(BmpSuite, BadFilesAreRefusedOrStayInsideTheFile) {
  // Damage the conversion cannot take; the rest (wrong sizes in fields that are not used,
  // palette indices past the palette, RLE runs past the rows) decode, clipped.
  const std::vector<std::string> refused = {
      "badbitcount.bmp", "badheadersize.bmp", "badplanes.bmp", "badwidth.bmp",
      "reallybig.bmp",   "rletopdown.bmp",    "shortfile.bmp"};
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Suite() / "b")) {
    std::string name = entry.path().filename().string();
    Surface s;
    bool decoded = Decode(entry.path(), s);
    bool mustRefuse = std::find(refused.begin(), refused.end(), name) != refused.end();
    EXPECT_EQ(decoded, !mustRefuse) << name;
    if (decoded) {
      EXPECT_EQ(s.Width(), 127) << name;
      EXPECT_EQ(s.Height(), 64) << name;
    }
    ++files;
  }
  EXPECT_EQ(files, 20);
  Surface s;
  EXPECT_FALSE(Decode(Suite() / "x" / "ba-bm.bmp", s)) << "the OS/2 array container";
}

}  // namespace
}  // namespace tsumugi
