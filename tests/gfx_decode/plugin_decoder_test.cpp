// Picture plug-ins built by the tests (plugin/*.c) and loaded from a plug-in folder on disk.
#include <gtest/gtest.h>
#include <unistd.h>

#include "gfx/picture_decoders.h"
#include "gfx_decode/test_support.h"
#include "platform/codecs/dl_plugin_loader.h"
#include "platform/posix/posix_file_system.h"

namespace tsumugi {
namespace {

using test::Bytes;
using test::PixelsOf;

namespace fs = std::filesystem;

// A plug-in folder "spi" holding the test plug-ins (one under an upper-case name) and things
// that are not plug-ins.
class PluginDecoder : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() / ("tsumugi-spi-" + std::to_string(::getpid()));
    fs::create_directories(root_ / "spi" / "folder.spi");
    fs::copy_file(fs::path(TSUMUGI_TEST_PLUGIN_DIR) / "refuser.spi", root_ / "spi" / "refuser.spi");
    fs::copy_file(fs::path(TSUMUGI_TEST_PLUGIN_DIR) / "partial.spi", root_ / "spi" / "partial.spi");
    fs::copy_file(fs::path(TSUMUGI_TEST_PLUGIN_DIR) / "tiny.spi", root_ / "spi" / "Tiny.SPI");
    fs::copy_file(fs::path(TSUMUGI_TEST_PLUGIN_DIR) / "tiny.spi", root_ / "spi" / "tiny.spx");
    std::ofstream(root_ / "spi" / "broken.spi") << "not a library";
  }
  void TearDown() override { fs::remove_all(root_); }

  bool Decode(const Bytes& file, Surface& out, const char* folder = "spi") {
    DlPluginLoader loader((root_ / folder).string());
    PictureServices services;
    services.plugins = &loader;
    return DecodePicture(services, "data\\pic.tsp", file.data(), file.size(), out);
  }

  fs::path root_;
};

// "TSPI", width, height, bits, rows of red, green, blue[, alpha].
Bytes Tiny(uint16_t width, uint16_t height, uint8_t bits, const Bytes& pixels) {
  Bytes file = {'T', 'S', 'P', 'I'};
  test::PutU16(file, width);
  test::PutU16(file, height);
  file.push_back(bits);
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

TEST_F(PluginDecoder, TheFirstPluginThatReadsTheFileDecodesIt) {
  Bytes file = Tiny(3, 2, 24,
                    {255, 0, 0, 0, 255, 0, 0, 0, 255,  //
                     255, 255, 255, 0, 0, 0, 8, 16, 24});
  Surface s;
  ASSERT_TRUE(Decode(file, s));
  EXPECT_EQ(PixelsOf(s),
            (std::vector<uint16_t>{0x7C00, 0x03E0, 0x001F, 0x7FFF, 0, test::Rgb(8, 16, 24)}));
  EXPECT_EQ(s.Alpha(), nullptr);
}

TEST_F(PluginDecoder, ThirtyTwoBitResultsCarryAlpha) {
  Bytes file = Tiny(2, 1, 32, {255, 0, 0, 10, 0, 0, 255, 250});
  Surface s;
  ASSERT_TRUE(Decode(file, s));
  EXPECT_EQ(PixelsOf(s), (std::vector<uint16_t>{0x7C00, 0x001F}));
  EXPECT_EQ(test::AlphaOf(s), (std::vector<uint8_t>{10, 250}));
}

TEST_F(PluginDecoder, FailuresOfTheChosenPluginEndTheSearch) {
  Surface s;
  // The plug-in refuses to decode its own file (a bit count it does not know).
  EXPECT_FALSE(Decode(Tiny(2, 1, 8, {1, 2}), s));
  EXPECT_EQ(s.Width(), 2) << "the picture was created before the plug-in failed";
  // Claimed by a plug-in without GetPicture; no other plug-in is asked.
  Bytes claimed = {'T', 'S', 'P', 'X', 1, 0, 1, 0, 24, 0, 0, 0};
  EXPECT_FALSE(Decode(claimed, s));
  // Nobody reads it.
  EXPECT_FALSE(Decode({'?', '?', '?', '?'}, s));
}

TEST_F(PluginDecoder, AMissingFolderLoadsNothing) {
  Bytes file = Tiny(1, 1, 24, {1, 2, 3});
  Surface s;
  EXPECT_FALSE(Decode(file, s, "nowhere"));
  EXPECT_TRUE(Decode(file, s, "spi"));
}

TEST_F(PluginDecoder, OnlyFilesEndingInSpiAreAskedInTheOrderOfTheirNames) {
  DlPluginLoader loader((root_ / "spi").string());
  ASSERT_EQ(loader.Count(), 4u) << "Tiny.SPI, broken, partial and refuser; not the folder";
  EXPECT_EQ(loader.Load(1), nullptr) << "broken.spi is not a library";
  EXPECT_EQ(loader.Load(4), nullptr);
}

}  // namespace
}  // namespace tsumugi
