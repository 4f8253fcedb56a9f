// Surface::LoadImage through the picture services, and the ImageCache that holds them.
#include <gtest/gtest.h>

#include "gfx/image_cache.h"
#include "gfx/picture_decoders.h"
#include "gfx_decode/test_support.h"
#include "platform/codecs/library_codecs.h"

namespace tsumugi {
namespace {

using test::BmpLayout;
using test::Bytes;
using test::PixelsOf;
using testing::MemoryFileSystem;

// A 1 x 1 24-bit BMP of one colour.
Bytes Bmp(uint8_t r, uint8_t g, uint8_t b) {
  // The pixel is given as blue, green, red, and the fourth byte pads the 3-byte row to the
  // multiple of four that BMP rows need.
  return test::MakeBmp({1, 1, 24, 0, 40, 0, {}, {}, {b, g, r, 0}});
}

// Every byte a literal: the packed form any file can be stored in.
Bytes PackLiterally(const Bytes& data) {
  Bytes file = {'G', 'P', 'L', 'P', 0, 0, 0, 0, 0, 0, 0, 0};
  test::PutU32(file, 20);
  // One flag bit stands for each data byte, rounded up to whole bytes: 10 data bytes take 2 flag
  // bytes. The spare bits of the last one are set too.
  Bytes flags((data.size() + 7) / 8, 0xFF);
  for (uint32_t v : {0u, 1u, static_cast<uint32_t>(flags.size()),
                     static_cast<uint32_t>(data.size()), static_cast<uint32_t>(data.size())}) {
    test::PutU32(file, v);
  }
  file.push_back(0);  // the name
  file.insert(file.end(), flags.begin(), flags.end());
  file.insert(file.end(), data.begin(), data.end());
  return file;
}

class LoadImage : public ::testing::Test {
 protected:
  void SetUp() override {
    // The services point at members of the fixture, so they are valid only as long as the test
    // object lives.
    services_.files = &files_;
    services_.codecs = &codecs_;
  }

  MemoryFileSystem files_;
  LibraryImageCodecs codecs_;
  PictureServices services_;
};

TEST_F(LoadImage, ReadsPlainAndPackedFilesOfEveryFormat) {
  files_.Add("data\\red.bmp", Bmp(255, 0, 0));
  // Stored only as green.dpa but asked for below as green.bmp, so the load must turn to the packed
  // file. Blue.png is likewise asked for in another case than it was stored.
  files_.Add("data\\green.dpa", PackLiterally(Bmp(0, 255, 0)));
  files_.Add("data\\blue.png", test::MakePng({1, 1, 8, 2, {{0, 0, 255}}, {}, {}}));
  Bytes k16 = {'K', '1', '6', 0, 0, 0, 0, 0, 52, 0, 0,  0, 0, 0,
               0,   0,   1,   0, 0, 0, 1, 0, 0,  0, 16, 0, 0, 0};
  // Zeros fill the header up to 52 bytes, and the pixel follows low byte first: FF 7F is 0x7FFF,
  // white.
  k16.resize(52, 0);
  k16.insert(k16.end(), {0xFF, 0x7F, 0, 0});
  files_.Add("data\\white.k16", k16);
  struct Case {
    const char* path;
    uint16_t pixel;
  } cases[] = {{"data\\red.bmp", 0x7C00},
               {"data\\green.bmp", 0x03E0},
               {"DATA\\Blue.png", 0x001F},
               {"data\\white.k16", 0x7FFF}};
  for (const Case& c : cases) {
    Surface s;
    ASSERT_TRUE(s.LoadImage(services_, c.path)) << c.path;
    EXPECT_EQ(PixelsOf(s), std::vector<uint16_t>{c.pixel}) << c.path;
  }
  Surface s;
  EXPECT_FALSE(s.LoadImage(services_, "data\\missing.bmp"));
}

TEST_F(LoadImage, AFailedDecoderLeavesTheSurfaceRecreated) {
  // Three rows of 4 x 3 = 12 bytes need 36, and only 20 are there: the size can be read, but the
  // pixels run out in the second row.
  Bytes truncated = test::MakeBmp({4, 3, 24, 0, 40, 0, {}, {}, Bytes(20, 0)});
  files_.Add("cut.bmp", truncated);
  files_.Add("junk.bmp", {'n', 'o', 'p', 'e'});
  Surface s;
  ASSERT_TRUE(s.Create(10, 10));
  EXPECT_FALSE(s.LoadImage(services_, "cut.bmp"));
  EXPECT_EQ(s.Width(), 4);
  EXPECT_EQ(s.Height(), 3);
  EXPECT_FALSE(s.LoadImage(services_, "junk.bmp"));
  EXPECT_EQ(s.Width(), 4) << "nothing recognised it, so nothing re-created it";
}

class FakeClock : public Clock {
 public:
  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override { now += ms; }
  LocalTime GetLocalTime() override { return {}; }
  uint32_t now = 100;
};

class ImageCacheTest : public LoadImage {
 protected:
  void SetUp() override {
    // The base must run first: it fills in the services that the cache is given next.
    LoadImage::SetUp();
    cache_.SetServices(services_);
    files_.Add("a.bmp", Bmp(255, 0, 0));
    files_.Add("b.bmp", Bmp(0, 255, 0));
    files_.Add("c.bmp", Bmp(0, 0, 255));
    ASSERT_TRUE(cache_.SetCapacity(2));
  }
  // Looks the names up one after the other, a millisecond apart.
  void LookUp(std::initializer_list<const char*> names) {
    for (const char* name : names) {
      // A failed ASSERT leaves only this helper; the calling test goes on.
      ASSERT_NE(cache_.Lookup(name), nullptr) << name;
      clock_.now += 1;
    }
  }
  // Whether looking the name up now decodes it again.
  bool Reloads(const char* name) {
    // The probe is a real lookup: a miss loads the file and may evict another entry, so the order
    // of Reloads calls in a test matters.
    int before = files_.reads;
    cache_.Lookup(name);
    return files_.reads != before;
  }

  FakeClock clock_;
  // Declared after the clock, because members are built in order and the cache takes the clock in
  // its constructor.
  ImageCache cache_{clock_};
};

TEST_F(ImageCacheTest, KeepsTheMostRecentlyUsed) {
  // The times are a 100, b 101, a again 102; at 103 c needs a slot and b is the oldest.
  LookUp({"a.bmp", "b.bmp", "a.bmp", "c.bmp"});
  EXPECT_EQ(cache_.Count(), 2);
  EXPECT_FALSE(Reloads("a.bmp")) << "A was used after B";
  EXPECT_TRUE(Reloads("b.bmp"));
}

TEST_F(ImageCacheTest, EvictsTheOldest) {
  LookUp({"a.bmp", "b.bmp", "c.bmp"});
  EXPECT_FALSE(Reloads("b.bmp"));
  EXPECT_TRUE(Reloads("a.bmp"));
}

TEST_F(ImageCacheTest, OnEqualTimesTheLowerSlotGoes) {
  // The clock stands still, so every entry keeps the same time.
  cache_.Lookup("a.bmp");
  cache_.Lookup("b.bmp");
  cache_.Lookup("c.bmp");  // takes slot 0 from a
  EXPECT_FALSE(Reloads("b.bmp"));
  EXPECT_TRUE(Reloads("a.bmp"));  // takes slot 0 from c
  EXPECT_FALSE(Reloads("b.bmp"));
  EXPECT_TRUE(Reloads("c.bmp"));
}

TEST_F(ImageCacheTest, TimesCompareUnsigned) {
  clock_.now = 0xFFFFFFF0u;
  LookUp({"a.bmp"});
  clock_.now = 5;  // the clock wrapped
  // At 6, c has to choose between a at 0xFFFFFFF0 and b at 5. A signed comparison would see a as
  // -16 and evict it instead.
  LookUp({"b.bmp", "c.bmp"});
  EXPECT_FALSE(Reloads("a.bmp")) << "b's 5 is the smallest time, though it is the newer";
  EXPECT_TRUE(Reloads("b.bmp"));
}

TEST_F(ImageCacheTest, LookupRulesAndCapacity) {
  const Surface* a = cache_.Lookup("a.bmp");
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(cache_.Lookup("a.bmp"), a);
  EXPECT_NE(cache_.Lookup("A.bmp"), a) << "names compare byte for byte";
  EXPECT_EQ(cache_.Lookup(""), nullptr);
  EXPECT_EQ(cache_.Lookup("none.bmp"), nullptr);
  // The two spellings of a.bmp fill both slots; the empty and the missing name took none.
  EXPECT_EQ(cache_.Count(), 2);
  EXPECT_FALSE(cache_.SetCapacity(-1));
  EXPECT_EQ(cache_.Capacity(), 2);
  ASSERT_TRUE(cache_.SetCapacity(0));
  // The two entries already held stay when the limit goes, and these two join them.
  LookUp({"b.bmp", "c.bmp"});
  EXPECT_EQ(cache_.Count(), 4) << "no limit";
}

}  // namespace
}  // namespace tsumugi
