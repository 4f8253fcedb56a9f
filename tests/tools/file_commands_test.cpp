/*
 * Runs the pack, unpack and k16 commands inside the test process on real files and checks their
 * exit status, error text and output bytes. Inputs are built in memory or taken from the source
 * tree, a command is called through Tool, and its output is read back and compared with the known
 * data or decoded again. Status 0 means done, 1 that the input was refused, and 2 that the command
 * line itself was wrong. The refusal tests also look for the output file, which must not exist
 * afterwards.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/picture_decoders.h"
#include "gfx/surface.h"
#include "k16_file.h"
#include "packed_file_writer.h"
#include "platform/codecs/library_codecs.h"
#include "tool_commands.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int status;
  std::string err;
};

// Calls a command as main would, with the command's own word as argv[0]. The array has no null
// entry after the last word, so a command has to go by argc.
ToolRun Tool(int (*command)(int, char**), std::vector<std::string> words) {
  std::vector<char*> argv;
  // `words` is taken by value, so these pointers stay good until the command returns, and the
  // command gets writable strings.
  for (std::string& word : words) argv.push_back(word.data());
  ::testing::internal::CaptureStderr();
  int status = command(static_cast<int>(argv.size()), argv.data());
  return {status, ::testing::internal::GetCapturedStderr()};
}

// Gives every test an empty folder of its own and removes it with all its contents.
class FileCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run in parallel from sharing files.
    dir_ = fs::temp_directory_path() /
           ("tsumugi_tools_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Path(const std::string& name) const { return (dir_ / name).string(); }
  // The stream is a temporary, closed at the end of the statement, so the bytes are on disk before
  // a command opens the file.
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    std::ofstream(Path(name), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  }
  // A file that cannot be opened gives an empty vector; the comparison in the test then fails.
  std::vector<uint8_t> Read(const std::string& path) const {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path dir_;
};

std::string Fixture(const char* name) {
  return std::string(TSUMUGI_SOURCE_DIR) + "/tests/tools/data/" + name;
}

// EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value. Callers
// check the size before they index the pixels.
DecodedImage DecodedPng(const std::vector<uint8_t>& file) {
  LibraryImageCodecs codecs;
  DecodedImage image;
  EXPECT_TRUE(codecs.DecodePng(file.data(), file.size(), image));
  return image;
}

TEST_F(FileCommands, PackThenUnpackGivesTheFileBack) {
  std::vector<uint8_t> original;
  // Runs of 50 equal bytes in a pattern that repeats every 350: byte 349 is 6 * 31 = 186, byte 350
  // is 0 again. With that much repetition the packed file has to come out smaller.
  for (int i = 0; i < 30000; ++i) original.push_back(static_cast<uint8_t>(i / 50 % 7 * 31));
  Write("song.mid", original);
  ASSERT_EQ(Tool(RunPack, {"pack", Path("song.mid"), Path("song.dpa")}).status, 0);
  EXPECT_LT(fs::file_size(Path("song.dpa")), original.size());
  ASSERT_EQ(Tool(RunUnpack, {"unpack", Path("song.dpa"), Path("back.mid")}).status, 0);
  EXPECT_EQ(Read(Path("back.mid")), original);
}

TEST_F(FileCommands, DamagedPackedFilesAreRefusedAndNothingIsWritten) {
  std::vector<uint8_t> text(400);
  // A 12-byte phrase over and over, so there is plenty to refer back to.
  for (size_t i = 0; i < text.size(); ++i) text[i] = static_cast<uint8_t>("packed text "[i % 12]);
  std::vector<uint8_t> good;
  ASSERT_TRUE(PackFile(text.data(), text.size(), "t", good));

  struct Damage {
    const char* label;
    std::vector<uint8_t> file;
    const char* message;
  };
  // Changes a copy, so that each case has one kind of damage and `good` stays intact for the next.
  auto with = [&](auto change) {
    std::vector<uint8_t> file = good;
    change(file);
    return file;
  };
  const Damage cases[] = {
      {"cut short", std::vector<uint8_t>(good.begin(), good.end() - 1), "damaged packed file"},
      {"header only", std::vector<uint8_t>(good.begin(), good.begin() + 16), "damaged packed file"},
      {"not packed", {'M', 'T', 'h', 'd', 0, 0}, "not a packed file"},
      {"info block past the end", with([](auto& f) {
         // The field at byte 12 is little-endian; with its two low bytes at FF it is at least
         // 65535, far more than this small file holds.
         f[12] = 0xFF;
         f[13] = 0xFF;
       }),
       "damaged packed file"},
      {"declared size larger than the tokens can give", with([](auto& f) { f[16 + 19] = 0x7F; }),
       "damaged packed file"},
      // The first token made a back-reference: nothing lies before it.
      {"reference before the start", with([&](auto& f) { f[16 + 20 + 2] &= 0xFE; }),
       "damaged packed file"},
      {"no flag bits", with([](auto& f) { std::memset(&f[16 + 8], 0, 4); }), "damaged packed file"},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.label);
    Write("bad.dpa", c.file);
    ToolRun run = Tool(RunUnpack, {"unpack", Path("bad.dpa"), Path("out")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // All cases share the output name, so a file left by one of them would fail the later ones
    // too.
    EXPECT_FALSE(fs::exists(Path("out")));
  }
  EXPECT_EQ(Tool(RunUnpack, {"unpack", Path("missing.dpa"), Path("out")}).status, 1);
  EXPECT_EQ(Tool(RunUnpack, {"unpack", dir_.string(), Path("out")}).status, 1) << "a folder";
  EXPECT_EQ(Tool(RunPack, {"pack", dir_.string(), Path("out")}).status, 1) << "a folder";
  // The word count is checked before any file is opened, hence status 2 although bad.dpa is
  // damaged as well.
  EXPECT_EQ(Tool(RunUnpack, {"unpack", Path("bad.dpa")}).status, 2);
}

// Every RGB555 value once, 256 x 128, top row first.
std::vector<uint16_t> AllColours() {
  std::vector<uint16_t> pixels(32768);
  // The index is the colour, so the pixel number in a failure message names the value that went
  // wrong.
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>(i);
  return pixels;
}

TEST_F(FileCommands, SixteenBitK16RoundTripsThroughPng) {
  std::vector<uint16_t> pixels = AllColours();
  std::vector<uint8_t> k16 = EncodeK16(pixels.data(), 256, 128, 256);
  Write("all.k16", k16);
  ASSERT_EQ(Tool(RunK16, {"k16", Path("all.k16"), Path("all.png")}).status, 0);
  DecodedImage png = DecodedPng(Read(Path("all.png")));
  ASSERT_EQ(png.width, 256);
  ASSERT_EQ(png.height, 128);
  ASSERT_EQ(png.channels, 3);
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = &png.pixels[i * 3];
    ColourRef widened = ToColourRef(pixels[i]);
    // Red is the low byte of a ColourRef, so the three PNG bytes are joined with red lowest.
    // ASSERT stops at the first wrong pixel instead of reporting thousands.
    ASSERT_EQ(p[0] | p[1] << 8 | p[2] << 16, static_cast<int>(widened)) << "pixel " << i;
  }
  // Upper-case extensions say the same.
  ASSERT_EQ(Tool(RunK16, {"k16", Path("all.png"), Path("BACK.K16")}).status, 0);
  // Compares the whole file, header included, not just the pixels.
  EXPECT_EQ(Read(Path("BACK.K16")), k16);
  Surface decoded;
  ASSERT_TRUE(DecodeK16(k16.data(), k16.size(), decoded));
  // 512 bytes are the 256 pixels of one row. Row 0 must hold the values 0 to 255, which fails if
  // the rows are stored upside down.
  EXPECT_EQ(std::memcmp(decoded.Row(0), pixels.data(), 512), 0);
}

// An 8-bit K16 of width 3 (rows padded to 4 bytes) with a palette of 256 colours.
std::vector<uint8_t> EightBitK16(std::vector<uint16_t>& expected) {
  // 28 bytes of header, 256 palette entries of 2 bytes, then two rows of 4 bytes: 548 in all.
  std::vector<uint8_t> file(28 + 512 + 4 * 2, 0);
  std::memcpy(file.data(), "K16", 3);
  file[8] = 0x1C;  // rows at 540, after the palette
  file[9] = 0x02;
  file[16] = 3;
  file[20] = 2;
  file[24] = 8;
  for (int i = 0; i < 256; ++i) {
    // 129 is odd, so the 256 colours stay distinct after the mask and a wrong index shows up as a
    // wrong colour. Entry 255 gives 32902, which the mask turns into 134.
    uint16_t colour = static_cast<uint16_t>(i * 129 + 7) & 0x7FFF;
    file[28 + 2 * i] = static_cast<uint8_t>(colour);
    file[29 + 2 * i] = static_cast<uint8_t>(colour >> 8);
  }
  // Includes 0 and 255, the two ends of the palette.
  const uint8_t indices[6] = {0, 255, 17, 3, 200, 128};
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      uint8_t index = indices[y * 3 + x];
      // Row 1 starts at 544; byte 543 is padding, which a reader must skip.
      file[540 + 4 * y + x] = index;
      expected.push_back(static_cast<uint16_t>(file[28 + 2 * index] | file[29 + 2 * index] << 8));
    }
  }
  return file;
}

TEST_F(FileCommands, EightBitK16BecomesPngAndComesBackAsSixteenBits) {
  std::vector<uint16_t> expected;
  Write("pal.k16", EightBitK16(expected));
  ASSERT_EQ(Tool(RunK16, {"k16", Path("pal.k16"), Path("pal.png")}).status, 0);
  DecodedImage png = DecodedPng(Read(Path("pal.png")));
  ASSERT_EQ(png.width * png.height, 6);
  for (size_t i = 0; i < expected.size(); ++i) {
    ColourRef widened = ToColourRef(expected[i]);
    const uint8_t* p = &png.pixels[i * 3];
    EXPECT_EQ(p[0] | p[1] << 8 | p[2] << 16, static_cast<int>(widened)) << "pixel " << i;
  }
  ASSERT_EQ(Tool(RunK16, {"k16", Path("pal.png"), Path("back.k16")}).status, 0);
  std::vector<uint8_t> back = Read(Path("back.k16"));
  // The way back does not rebuild a palette: the bit depth at byte 24 is now 16.
  EXPECT_EQ(back[24], 16);
  Surface decoded;
  ASSERT_TRUE(DecodeK16(back.data(), back.size(), decoded));
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) EXPECT_EQ(decoded.Row(y)[x], expected[size_t(y * 3 + x)]);
  }
}

// Without the option a colour that would lose bits is refused, with its position and value in the
// message.
TEST_F(FileCommands, PngOffTheFiveBitLevelsNeedsQuantize) {
  ToolRun refused = Tool(RunK16, {"k16", Fixture("off_levels.png"), Path("out.k16")});
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find("pixel (1, 1) #818283 does not fit 5 bits"), std::string::npos)
      << refused.err;
  // Must be checked before the next run, which writes the same name.
  EXPECT_FALSE(fs::exists(Path("out.k16")));

  ASSERT_EQ(Tool(RunK16, {"k16", "--quantize", Fixture("off_levels.png"), Path("out.k16")}).status,
            0);
  std::vector<uint8_t> k16 = Read(Path("out.k16"));
  Surface decoded;
  ASSERT_TRUE(DecodeK16(k16.data(), k16.size(), decoded));
  EXPECT_EQ(decoded.Row(0)[0], 0x7FFF);  // #F8F8F8: 31 << 3 in each channel
  EXPECT_EQ(decoded.Row(0)[1], 0x7FFF);
  EXPECT_EQ(decoded.Row(1)[0], 0x0000);
  // 0x81, 0x82 and 0x83 all give 16 when shifted right by 3.
  EXPECT_EQ(decoded.Row(1)[1], 16 << 10 | 16 << 5 | 16);  // top 5 bits, as the engine reads PNGs

  // The option rounds colours only; transparency is still refused.
  ToolRun translucent =
      Tool(RunK16, {"k16", "--quantize", Fixture("translucent.png"), Path("t.k16")});
  EXPECT_EQ(translucent.status, 1);
  EXPECT_NE(translucent.err.find("not opaque"), std::string::npos) << translucent.err;
}

TEST_F(FileCommands, K16RefusesWhatItCannotConvert) {
  std::vector<uint16_t> pixels(4, 0x1234);
  std::vector<uint8_t> k16 = EncodeK16(pixels.data(), 2, 2, 2);
  // 52 bytes is the least K16ToPng accepts. A shorter file would be reported as no K16 picture at
  // all, not as a damaged one.
  std::vector<uint8_t> cut(k16.begin(), k16.begin() + 52);
  cut[20] = 100;  // 100 rows declared, 2 stored
  std::vector<uint8_t> bits24 = k16;
  // The depth is tested before the picture is decoded, so the message names the depth.
  bits24[24] = 24;
  Write("cut.k16", cut);
  Write("bits24.k16", bits24);
  Write("text.png", {'n', 'o', 't'});
  struct Case {
    std::vector<std::string> words;
    int status;
    const char* message;
  };
  // The last two fail on their words alone: the usage text comes before cut.k16 is read.
  const Case cases[] = {
      {{"k16", Path("cut.k16"), Path("o.png")}, 1, "damaged K16 picture"},
      {{"k16", Path("bits24.k16"), Path("o.png")}, 1, "24 bits per pixel"},
      {{"k16", Path("text.png"), Path("o.k16")}, 1, "not a PNG picture"},
      {{"k16", Path("cut.k16"), Path("o.bmp")}, 2, "usage"},
      {{"k16", Path("cut.k16")}, 2, "usage"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[1]);
    ToolRun run = Tool(RunK16, c.words);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(Path("o.png")));
  EXPECT_FALSE(fs::exists(Path("o.k16")));
}

}  // namespace
}  // namespace tsumugi
