// GIF and JPEG through the picture libraries, against the hashes their suites publish.
#include <gtest/gtest.h>

#include <string>

#include "gfx/picture_decoders.h"
#include "gfx_decode/sha256.h"
#include "gfx_decode/test_support.h"
#include "platform/codecs/library_codecs.h"

namespace tsumugi {
namespace {

using test::Bytes;
using test::PixelsOf;

constexpr uint16_t R = 0x7C00, G = 0x03E0, B = 0x001F, W = 0x7FFF, K = 0;

std::filesystem::path Gifs() { return test::TestData() / "gif"; }
std::filesystem::path Jpegs() { return test::TestData() / "jpeg"; }

// The suite hashes frames as RGBA; every pixel of a first image without transparency is opaque.
std::string RgbaHash(const DecodedImage& image) {
  Bytes rgba;
  for (size_t i = 0; i + 2 < image.pixels.size(); i += 3) {
    rgba.insert(rgba.end(), {image.pixels[i], image.pixels[i + 1], image.pixels[i + 2], 255});
  }
  return test::Sha256Hex(rgba).substr(0, 16);
}

TEST(GifDecoder, FirstImagesMatchTheSuite) {
  struct Case {
    const char* file;
    int width, height;
    const char* hash;
  } cases[] = {
      {"pygif-depth1.gif", 1, 1, "ad95131bc0b799c0"},
      {"pygif-depth8.gif", 1, 1, "ad95131bc0b799c0"},
      {"pygif-four-colors.gif", 2, 2, "c21b35e3f28e676c"},
      {"pygif-local-color-table.gif", 1, 1, "ad95131bc0b799c0"},
      {"pygif-no-global-color-table.gif", 1, 1, "ad95131bc0b799c0"},
      {"pygif-interlace.gif", 16, 16, "6a3b9278d9a0b2f5"},
      {"pygif-extra-pixels.gif", 1, 1, "ad95131bc0b799c0"},
      {"pygif-no-eoi.gif", 1, 1, "ad95131bc0b799c0"},
      {"pygif-4095-codes-clear.gif", 100, 100, "b04d9ea3a9610730"},
      {"pygif-gif87a.gif", 1, 1, "ad95131bc0b799c0"},
      {"pygif-comment.gif", 1, 1, "ad95131bc0b799c0"},
  };
  LibraryImageCodecs codecs;
  for (const Case& c : cases) {
    Bytes file = test::ReadHostFile(Gifs() / c.file);
    DecodedImage image;
    ASSERT_TRUE(codecs.DecodeGif(file.data(), file.size(), image)) << c.file;
    EXPECT_EQ(image.width, c.width) << c.file;
    EXPECT_EQ(image.height, c.height) << c.file;
    EXPECT_EQ(RgbaHash(image), c.hash) << c.file;
    Surface s;
    ASSERT_TRUE(DecodeGif(codecs, file.data(), file.size(), s)) << c.file;
    EXPECT_EQ(s.Alpha(), nullptr) << c.file;
  }
}

TEST(GifDecoder, OnlyTheFirstImageIsDrawnAndTransparencyIsBlack) {
  struct Case {
    const char* file;
    std::vector<uint16_t> pixels;
  } cases[] = {
      {"pygif-transparent.gif", {K, G, B, W}},               // the red pixel is transparent
      {"pygif-images-combine.gif", {R, K, K, K}},            // four images, only the first
      {"pygif-missing-pixels.gif", {W, K, K, K}},            // a 1 x 1 image on a 2 x 2 screen
      {"pygif-image-outside-bg.gif", {K, K, K, K}},          // placed beyond the screen
      {"pygif-dispose-restore-previous.gif", {K, K, K, K}},  // its first image is black
  };
  LibraryImageCodecs codecs;
  for (const Case& c : cases) {
    Bytes file = test::ReadHostFile(Gifs() / c.file);
    Surface s;
    ASSERT_TRUE(DecodeGif(codecs, file.data(), file.size(), s)) << c.file;
    EXPECT_EQ(PixelsOf(s), c.pixels) << c.file;
  }
  Bytes file = test::ReadHostFile(Gifs() / "pygif-high-color.gif");
  Surface s;
  ASSERT_TRUE(DecodeGif(codecs, file.data(), file.size(), s));
  ASSERT_EQ(s.Width(), 32);
  EXPECT_NE(s.Row(0)[15], 0) << "the first image covers the top-left quarter";
  for (int32_t y = 0; y < 32; ++y) {
    for (int32_t x = 0; x < 32; ++x) {
      if (x >= 16 || y >= 16) {
        ASSERT_EQ(s.Row(y)[x], 0) << x << "," << y;
      }
    }
  }
}

TEST(GifDecoder, RefusesDamagedAndEmptyFiles) {
  LibraryImageCodecs codecs;
  // No image at all (one of them with a 65535 x 65535 screen, never allocated), a code past the
  // table, and a table filled without a clear code, which giflib does not follow.
  for (const char* name : {"pygif-no-data.gif", "pygif-max-size.gif", "pygif-invalid-code.gif",
                           "pygif-max-codes.gif"}) {
    Bytes file = test::ReadHostFile(Gifs() / name);
    Surface s;
    EXPECT_FALSE(DecodeGif(codecs, file.data(), file.size(), s)) << name;
  }
  Bytes file = test::ReadHostFile(Gifs() / "pygif-four-colors.gif");
  // Cut anywhere before the end of the image data (the trailer after it is not needed).
  for (size_t cut = 0; cut + 1 < file.size(); ++cut) {
    Surface s;
    EXPECT_FALSE(DecodeGif(codecs, file.data(), cut, s)) << "cut at " << cut;
  }
}

TEST(GifDecoder, OtherVersionsAreLeftToTheSystemLoader) {
  LibraryImageCodecs codecs;
  Bytes file = test::ReadHostFile(Gifs() / "pygif-four-colors.gif");
  file[4] = '8';
  Surface s;
  EXPECT_FALSE(DecodeGif(codecs, file.data(), file.size(), s));
  PictureServices services;
  services.codecs = &codecs;
  ASSERT_TRUE(DecodePicture(services, "x.gif", file.data(), file.size(), s));
  EXPECT_EQ(s.Width(), 2);
}

// djpeg's PPM output: "P6" (or "P5" for grey), the size, 255, the samples.
std::string PpmHash(const DecodedImage& image, bool grey) {
  std::string header = std::string(grey ? "P5" : "P6") + "\n" + std::to_string(image.width) + " " +
                       std::to_string(image.height) + "\n255\n";
  Bytes ppm(header.begin(), header.end());
  for (size_t i = 0; i < image.pixels.size(); i += grey ? 3 : 1) ppm.push_back(image.pixels[i]);
  return test::Sha256Hex(ppm);
}

TEST(JpegDecoder, MatchesTheReferenceDecoderExactly) {
  struct Case {
    const char* file;
    const char* hash;
  } cases[] = {
      {"testorig.jpg", "b64a47d529e289e5570648db9f0385d9b240448724cdde7716fa0139b121d491"},
      {"gen-baseline-411.jpg", "ebb012e996c1b1752cb2b36fed5956c0989d99a5a8f5e6b748b65d6aae94d0ef"},
      {"gen-baseline-422.jpg", "440c90807c97b6cc27de5eb290ddeadab5445af01ac538885b6cba95833ed327"},
      {"gen-baseline-440.jpg", "8ba4e3e0543f156cdac92f8d659cd3f920108582208468a54c4771cf57032e2f"},
      {"gen-baseline-444.jpg", "5b87b0d0c93163755dda09f71fcf0fa64de5b6391ef742d1f06083730ac4a198"},
      {"gen-gray.jpg", "5652e7e2223c569e9a5c4afb38772d9ebf93dcc049b3aa011ede7b700346763d"},
      {"gen-progressive-420.jpg",
       "4ecf8e096c5ae57641db0d682cd4cafad682cdf442c093abaa30a44cf2b3a701"},
      {"gen-restart1-optimized-420.jpg",
       "4ecf8e096c5ae57641db0d682cd4cafad682cdf442c093abaa30a44cf2b3a701"},
      {"testimgari.jpg", "c495b9838693f7314dbc25e7c6429506a1c42970ecef068a207ffa16e7efb580"},
      {"testimgint.jpg", "c495b9838693f7314dbc25e7c6429506a1c42970ecef068a207ffa16e7efb580"},
      // Cut inside the coded data: the library fills the rest, as the reference decoder does.
      {"gen-truncated-testorig.jpg",
       "6996a932a11ad9b2275b753a136f9a3e7da29da09171303ceb54aebcbcc7dee1"},
  };
  LibraryImageCodecs codecs;
  for (const Case& c : cases) {
    Bytes file = test::ReadHostFile(Jpegs() / c.file);
    DecodedImage image;
    ASSERT_TRUE(codecs.DecodeJpeg(file.data(), file.size(), image)) << c.file;
    EXPECT_EQ(image.width, 227) << c.file;
    EXPECT_EQ(image.height, 149) << c.file;
    EXPECT_EQ(PpmHash(image, std::string(c.file) == "gen-gray.jpg"), c.hash) << c.file;
  }
}

TEST(JpegDecoder, TakesTheSystemLoadersPlaceAndRefusesWhatItCannotRead) {
  LibraryImageCodecs codecs;
  PictureServices services;
  services.codecs = &codecs;
  Bytes file = test::ReadHostFile(Jpegs() / "testorig.jpg");
  Surface s;
  ASSERT_TRUE(DecodePicture(services, "a.jpg", file.data(), file.size(), s));
  EXPECT_EQ(s.Width(), 227);
  EXPECT_EQ(s.Alpha(), nullptr);
  // Each pixel is the decoded colour cut to five bits a channel.
  DecodedImage image;
  ASSERT_TRUE(codecs.DecodeJpeg(file.data(), file.size(), image));
  EXPECT_EQ(s.Row(10)[20],
            test::Rgb(image.pixels[(10 * 227 + 20) * 3], image.pixels[(10 * 227 + 20) * 3 + 1],
                      image.pixels[(10 * 227 + 20) * 3 + 2]));

  Bytes twelveBit = test::ReadHostFile(Jpegs() / "monkey12.jpg");
  EXPECT_FALSE(DecodePicture(services, "m.jpg", twelveBit.data(), twelveBit.size(), s));
  // 8000 x 8000 is within the size limit, but more than 5,770 bytes of Huffman code can cover:
  // refused before anything is decoded.
  Bytes promised = file;
  for (size_t i = 0; i + 8 < promised.size(); ++i) {
    if (promised[i] == 0xFF && promised[i + 1] == 0xC0) {
      promised[i + 5] = promised[i + 7] = 0x1F;  // height and width 8000
      promised[i + 6] = promised[i + 8] = 0x40;
      break;
    }
  }
  EXPECT_FALSE(codecs.DecodeJpeg(promised.data(), promised.size(), image));
  for (size_t cut : {size_t{0}, size_t{1}, size_t{2}, size_t{100}, size_t{600}}) {
    EXPECT_FALSE(codecs.DecodeJpeg(file.data(), cut, image)) << "cut at " << cut;
  }
}

}  // namespace
}  // namespace tsumugi
