#include "vars/save_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "saves/save_helpers.h"
#include "support/memory_file_system.h"

namespace tsumugi {
namespace {

using testing::MemoryFileSystem;

const ByteString kPath = "data\\slot1.sav";

std::vector<uint8_t> Saved(const VariableStore& store) {
  MemoryFileSystem fs;
  EXPECT_TRUE(SaveAll(store, fs, kPath));
  return fs.Get(kPath.c_str());
}

TEST(SaveFile, MaskByteIsFixedForever) {
  // Changing it would make every save written so far unreadable.
  EXPECT_EQ(kSaveMask, 0xA5);
}

TEST(SaveFile, WorkedExampleByteForByte) {
  // a = 1 and b = "xy": integers at 12, strings at 18, 27 bytes; bytes 4 to 23 are scrambled
  // and the last three are stored plain.
  const std::vector<uint8_t> expected = {
      0x53, 0x41, 0x56, 0x00,              // "SAV", NUL
      0xA9, 0xA5, 0xA5, 0xA5,              // 12
      0xB7, 0xA5, 0xA5, 0xA5,              // 18
      0xC4, 0xA5, 0xA4, 0xA5, 0xA5, 0xA5,  // a, NUL, 1
      0xC7, 0xA5, 0xA6, 0xA5, 0xA5, 0xA5,  // b, NUL, 3
      0x78, 0x79, 0x00,                    // x, y, NUL
  };
  EXPECT_EQ(Saved(MakeStore({{"a", 1}}, {{"b", "xy"}})), expected);
}

TEST(SaveFile, EmptyStoreIsTwelveBytesWithItsLastEightScrambled) {
  const std::vector<uint8_t> expected = {0x53, 0x41, 0x56, 0x00, 0xA9, 0xA5,
                                         0xA5, 0xA5, 0xA9, 0xA5, 0xA5, 0xA5};
  EXPECT_EQ(Saved(VariableStore()), expected);

  VariableStore store;
  MemoryFileSystem fs;
  fs.Add(kPath.c_str(), expected);
  EXPECT_TRUE(LoadAll(store, fs, kPath));
  EXPECT_EQ(Contents(store), StoreContents());
}

TEST(SaveFile, RoundTripRestoresEveryVariableExactly) {
  IntValues ints = {{"min", INT32_MIN},
                    {"max", INT32_MAX},
                    {"zero", 0},
                    {"minus", -1},
                    {"\x82\xa0\x82\xa2", 42},  // あい
                    {"\x95\x5c", 7},           // 表: its trail byte is a backslash
                    {"Z", 1},
                    {"z", 2},
                    {"\xff", 3}};
  StringValues strings = {{"empty", ""},
                          {"\x96\xbc\x91\x4f", "\x83\x65\x83\x58\x83\x67"},  // 名前 = テスト
                          {"yen", "\x5c\x95\x5c\x5c"},
                          {"long", std::string(1000, 'q')}};
  // Enough names of every length that the plain tail takes each of its four sizes somewhere.
  for (int i = 0; i < 50; ++i) {
    ints["i" + std::to_string(i)] = i * 7919 - 100000;
    strings["s" + std::to_string(i)] =
        std::string(static_cast<size_t>(i), static_cast<char>('a' + i % 26));
  }
  VariableStore original = MakeStore(ints, strings);
  MemoryFileSystem fs;
  ASSERT_TRUE(SaveAll(original, fs, kPath));

  VariableStore loaded;
  ASSERT_TRUE(LoadAll(loaded, fs, kPath));
  EXPECT_EQ(Contents(loaded), Contents(original));

  // Each tail size of the scrambled range comes back too.
  for (size_t extra = 0; extra < 4; ++extra) {
    VariableStore store = MakeStore({{"n", -5}}, {{"v", std::string(extra, '\x81')}});
    std::vector<uint8_t> file = Saved(store);
    SaveImage image;
    ASSERT_EQ(ParseSaveImage(file.data(), file.size(), image), SaveImageError::None);
    ASSERT_EQ(image.strings.size(), 1u);
    EXPECT_EQ(image.strings[0].value.size(), extra);
  }
}

TEST(SaveFile, LoadAllKeepsUnmentionedVariablesAndStoresEachKindInItsOwnMap) {
  MemoryFileSystem fs;
  ASSERT_TRUE(SaveAll(MakeStore({{"old", 5}, {"x", 9}}, {{"gone", "g"}}), fs, kPath));

  // "new" was declared after the save; "gone" is no longer declared; "x" is now a string.
  VariableStore store = MakeStore({{"new", 3}, {"old", 1}}, {{"x", "text"}});
  ASSERT_TRUE(LoadAll(store, fs, kPath));
  EXPECT_EQ(Contents(store),
            (StoreContents{{{"new", 3}, {"old", 5}, {"x", 9}}, {{"gone", "g"}, {"x", "text"}}}));
}

TEST(SaveFile, LoadOne) {
  MemoryFileSystem fs;
  ASSERT_TRUE(
      SaveAll(MakeStore({{"a", 5}, {"onlyInt", 6}}, {{"b", "saved"}, {"s", "q"}}), fs, kPath));
  const StoreContents before{{{"a", 1}, {"c", 3}, {"s", 4}, {"unsaved", 8}},
                             {{"b", "now"}, {"onlyInt", "n"}}};
  struct Case {
    const char* name;
    const char* path;
    bool ok;
    StoreContents after;
  } cases[] = {
      {"a",
       "data\\slot1.sav",
       true,
       {{{"a", 5}, {"c", 3}, {"s", 4}, {"unsaved", 8}}, before.strings}},
      {"b", "data\\slot1.sav", true, {before.ints, {{"b", "saved"}, {"onlyInt", "n"}}}},
      // The name is known, but the file holds it only in the other section.
      {"s", "data\\slot1.sav", false, before},
      {"onlyInt", "data\\slot1.sav", false, before},
      {"unsaved", "data\\slot1.sav", false, before},
      {"a", "data\\missing.sav", false, before},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " from " + c.path);
    VariableStore store = MakeStore(before.ints, before.strings);
    EXPECT_EQ(LoadOne(store, fs, c.path, c.name), c.ok);
    EXPECT_EQ(Contents(store), c.after);
  }

  // A name the store does not know fails without the file being read.
  VariableStore store = MakeStore(before.ints, before.strings);
  fs.reads = 0;
  EXPECT_FALSE(LoadOne(store, fs, kPath, "nobody"));
  EXPECT_EQ(fs.reads, 0);
  EXPECT_EQ(Contents(store), before);
}

TEST(SaveFile, MissingFileLoadsNothing) {
  MemoryFileSystem fs;
  VariableStore store = MakeStore({{"a", 1}}, {{"b", "x"}});
  EXPECT_FALSE(LoadAll(store, fs, kPath));
  EXPECT_EQ(Contents(store), (StoreContents{{{"a", 1}}, {{"b", "x"}}}));
}

TEST(SaveFile, FailedWriteReportsFailure) {
  MemoryFileSystem fs;
  fs.failWrites = true;
  EXPECT_FALSE(SaveAll(MakeStore({{"a", 1}}, {}), fs, kPath));
}

TEST(SaveFile, NameHoldingNulIsNotWritten) {
  // It would end early on loading and turn the rest of the file into garbage.
  MemoryFileSystem fs;
  EXPECT_FALSE(SaveAll(MakeStore({{std::string("a\0b", 3), 1}}, {}), fs, kPath));
  EXPECT_FALSE(SaveAll(MakeStore({}, {{std::string("a\0b", 3), "v"}}), fs, kPath));
  EXPECT_EQ(fs.FileCount(), 0u);
}

// Plain (unscrambled) bytes of a file with integers a = 7, b = 8 and strings s = "hello",
// t = "w"; the damaged cases below change it. Offsets: a at 12, b at 18, s at 24, t at 36.
std::vector<uint8_t> ValidPlain() {
  return {'S', 'A', 'V', 0, 12, 0, 0,   0,   24,  0,   0,   0,  //
          'a', 0,   7,   0, 0,  0, 'b', 0,   8,   0,   0,   0,  //
          's', 0,   6,   0, 0,  0, 'h', 'e', 'l', 'l', 'o', 0,  //
          't', 0,   2,   0, 0,  0, 'w', 0};
}

std::vector<uint8_t> With(std::vector<uint8_t> bytes, size_t at, std::vector<uint8_t> patch) {
  if (bytes.size() < at + patch.size()) bytes.resize(at + patch.size());
  std::copy(patch.begin(), patch.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
  return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

TEST(SaveFile, DamagedFilesAreRefusedWithoutChangingAVariable) {
  const std::vector<uint8_t> valid = ValidPlain();
  const size_t n = valid.size();
  struct Case {
    const char* what;
    std::vector<uint8_t> plain;
    SaveImageError error;
    size_t where;
  } cases[] = {
      {"empty", {}, SaveImageError::BadHeader, 0},
      {"other signature", With(valid, 2, {'X'}), SaveImageError::BadHeader, 0},
      {"signature only", Cut(valid, 4), SaveImageError::TruncatedHeader, 0},
      {"half a header", Cut(valid, 10), SaveImageError::TruncatedHeader, 0},
      {"integers inside the header", With(valid, 4, {8}), SaveImageError::BadSectionOffsets, 4},
      {"integers after strings", With(valid, 4, {30}), SaveImageError::BadSectionOffsets, 4},
      {"strings past the end", With(valid, 8, {45}), SaveImageError::BadSectionOffsets, 4},
      {"offset near 4 GiB", With(valid, 8, {0xFF, 0xFF, 0xFF, 0xFF}),
       SaveImageError::BadSectionOffsets, 4},
      {"integer name without NUL", With(valid, 19, {'c'}), SaveImageError::IntRecordCut, 18},
      {"integer value cut by the section end", With(valid, 8, {22}), SaveImageError::IntRecordCut,
       18},
      {"string name runs to the end", Cut(valid, 37), SaveImageError::StringRecordCut, 36},
      {"string length word cut", Cut(valid, 41), SaveImageError::StringRecordCut, 36},
      {"length word 0", With(valid, 38, {0}), SaveImageError::BadStringLength, 36},
      {"length word negative", With(valid, 38, {0xFE, 0xFF, 0xFF, 0xFF}),
       SaveImageError::BadStringLength, 36},
      {"length word past the end", With(valid, 38, {3}), SaveImageError::BadStringLength, 36},
      {"length word near 2 GiB", With(valid, 38, {0xFF, 0xFF, 0xFF, 0x7F}),
       SaveImageError::BadStringLength, 36},
      {"value without its NUL", With(valid, n - 1, {'x'}), SaveImageError::BadStringLength, 36},
  };
  const StoreContents before{{{"a", 1}, {"b", 2}}, {{"s", "x"}, {"t", "y"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> file = Scramble(c.plain);
    SaveImage image;
    size_t where = 99;
    EXPECT_EQ(ParseSaveImage(file.data(), file.size(), image, &where), c.error);
    EXPECT_EQ(where, c.where);
    EXPECT_TRUE(image.ints.empty() && image.strings.empty());

    MemoryFileSystem fs;
    fs.Add(kPath.c_str(), file);
    VariableStore store = MakeStore(before.ints, before.strings);
    EXPECT_FALSE(LoadAll(store, fs, kPath));
    EXPECT_FALSE(LoadOne(store, fs, kPath, "a"));
    EXPECT_FALSE(LoadOne(store, fs, kPath, "s"));
    EXPECT_EQ(Contents(store), before);
  }

  // The undamaged file does load, so the cases above fail for their damage alone.
  MemoryFileSystem fs;
  fs.Add(kPath.c_str(), Scramble(valid));
  VariableStore store = MakeStore(before.ints, before.strings);
  EXPECT_TRUE(LoadAll(store, fs, kPath));
  EXPECT_EQ(Contents(store), (StoreContents{{{"a", 7}, {"b", 8}}, {{"s", "hello"}, {"t", "w"}}}));
}

TEST(SaveFile, ReadingFollowsTheLengthWordAndStopsTheValueAtItsNul) {
  // A length word larger than the value's text: the value ends at its NUL, and the next record
  // starts where the length word says. An integer offset beyond 12 leaves the gap unread.
  std::vector<uint8_t> plain = {'S', 'A', 'V', 0, 14, 0, 0,   0,   20, 0,   0,   0, 0xEE, 0xEE,  //
                                'a', 0,   1,   0, 0,  0,                                         //
                                's', 0,   5,   0, 0,  0, 'h', 'i', 0,  'z', 'z',                 //
                                't', 0,   1,   0, 0,  0, 0};
  std::vector<uint8_t> file = Scramble(plain);
  SaveImage image;
  ASSERT_EQ(ParseSaveImage(file.data(), file.size(), image), SaveImageError::None);
  ASSERT_EQ(image.ints.size(), 1u);
  EXPECT_EQ(image.ints[0].name, "a");
  ASSERT_EQ(image.strings.size(), 2u);
  EXPECT_EQ(image.strings[0].value, "hi");
  EXPECT_EQ(image.strings[1].name, "t");
  EXPECT_EQ(image.strings[1].value, "");
}

}  // namespace
}  // namespace tsumugi
