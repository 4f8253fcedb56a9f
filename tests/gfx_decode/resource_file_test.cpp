/*
 * Checks the packed file form and the two file classes that read through a file system. MakePacked
 * is the writer: it encodes literals and back-references into a complete file, which the tests
 * unpack as it is or first damage by overwriting sizes at known offsets. The ResourceFile tests
 * then put such files into a MemoryFileSystem and check that opening finds and unpacks them, while
 * the PlainFile test covers modes, seeking and writing on ordinary bytes.
 */
#include "gfx/resource_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "gfx/packed_file.h"
#include "gfx/plain_file.h"
#include "gfx_decode/test_support.h"

namespace tsumugi {
namespace {

using test::Bytes;
using test::PutU32;
using test::PutU32At;
using testing::MemoryFileSystem;

struct Token {
  bool literal;
  uint16_t value;  // the byte of a literal, or the word of a back-reference
};

// Going through uint8_t keeps a char above 127 from being sign-extended into the 16-bit value.
Token Lit(char c) { return {true, static_cast<uint8_t>(c)}; }
// distance 3..4098, length 3..18
Token Ref(int distance, int length) {
  // The upper 12 bits hold the distance less 3 and the lower 4 the length less 3: Ref(10, 4) is 7
  // << 4 | 1, or 0x0071. Values out of range would spill into the other field, as nothing checks
  // them here.
  return {false, static_cast<uint16_t>((distance - 3) << 4 | (length - 3))};
}

struct PackedLayout {
  std::vector<Token> tokens;
  // Written as given and not worked out from the tokens, so a test can declare a size that does
  // not fit them.
  uint32_t unpackedSize = 0;
  uint32_t infoSize = 20;
  std::string name = "bg01.bmp";
};

// Header, info block, name, flags, tokens; the sizes in the info block match what follows.
Bytes MakePacked(const PackedLayout& layout) {
  // One bit per token, rounded up to whole bytes: eleven tokens take two.
  Bytes flags((layout.tokens.size() + 7) / 8, 0);
  Bytes packed;
  for (size_t i = 0; i < layout.tokens.size(); ++i) {
    const Token& t = layout.tokens[i];
    if (t.literal) {
      // Flags fill from the lowest bit, and a set bit marks a literal. Three literals and a
      // back-reference give 0x07.
      flags[i / 8] |= static_cast<uint8_t>(1 << (i % 8));
      packed.push_back(static_cast<uint8_t>(t.value));
    } else {
      test::PutU16(packed, t.value);
    }
  }
  Bytes name(layout.name.begin(), layout.name.end());
  // The closing zero counts in the name's size, so "bg01.bmp" takes 9 bytes.
  name.push_back(0);
  Bytes file = {'G', 'P', 'L', 'P', 0, 1, 2, 3, 4, 5, 6, 7};
  PutU32(file, layout.infoSize);
  // At least 20 bytes are made so that the four writes below stay inside the block even when a
  // test asks for 16; the resize then cuts it down.
  Bytes info(std::max<size_t>(layout.infoSize, 20), 0);
  PutU32At(info, 4, static_cast<uint32_t>(name.size()));
  PutU32At(info, 8, static_cast<uint32_t>(flags.size()));
  PutU32At(info, 12, static_cast<uint32_t>(packed.size()));
  PutU32At(info, 16, layout.unpackedSize);
  info.resize(layout.infoSize);  // a short block loses its last numbers
  // The file stores sizes but no offsets, so this order is part of the format: each part starts
  // where the one before it ends.
  for (const Bytes* part : {&info, &name, &flags, &packed}) {
    file.insert(file.end(), part->begin(), part->end());
  }
  return file;
}

// The info block follows 12 opening bytes and its own 4-byte size.
constexpr size_t kInfoAt = 16;

std::string Unpacked(const Bytes& file, bool* ok = nullptr) {
  ByteBuffer out;
  bool result = UnpackPackedFile(file.data(), file.size(), out);
  if (ok) *ok = result;
  // The length is passed along because unpacked data may contain zero bytes, which would end a C
  // string early.
  return std::string(reinterpret_cast<const char*>(out.data()), out.size());
}

TEST(PackedFile, LiteralsAndBackReferences) {
  bool ok = false;
  EXPECT_EQ(Unpacked(MakePacked({{Lit('x'), Lit('y'), Lit('z')}, 3}), &ok), "xyz");
  EXPECT_TRUE(ok);
  // Distance 3, length 18 after "abc": the three bytes six more times, copied byte by byte.
  EXPECT_EQ(Unpacked(MakePacked({{Lit('a'), Lit('b'), Lit('c'), Ref(3, 18)}, 21})),
            "abcabcabcabcabcabcabc");
  // Longer distances reach back past the bytes just written.
  EXPECT_EQ(
      Unpacked(MakePacked({{Lit('1'), Lit('2'), Lit('3'), Lit('4'), Ref(4, 3), Lit('!')}, 8})),
      "1234123!");
  // More than eight tokens use the second flag byte.
  std::vector<Token> ten;
  for (char c = 'a'; c < 'k'; ++c) ten.push_back(Lit(c));
  // This is the eleventh token, so its flag is bit 2 of the second flag byte. Distance 10 reaches
  // back to the "a".
  ten.push_back(Ref(10, 4));
  EXPECT_EQ(Unpacked(MakePacked({ten, 14})), "abcdefghijabcd");
}

TEST(PackedFile, OutputShortOfTheDeclaredSizeIsZeroFilled) {
  EXPECT_EQ(Unpacked(MakePacked({{Lit('a')}, 3})), std::string("a\0\0", 3));
}

TEST(PackedFile, DamagedDataIsRefused) {
  struct Case {
    const char* what;
    Bytes file;
  };
  Bytes cut = MakePacked({{Lit('a'), Lit('b'), Lit('c'), Ref(3, 3)}, 6});
  // Drop the back-reference's second byte while keeping the sizes consistent.
  Bytes truncatedToken = cut;
  truncatedToken.pop_back();
  // Three literals and a two-byte word made 5 packed bytes; 4 matches the shortened file, so only
  // the token itself is incomplete.
  PutU32At(truncatedToken, kInfoAt + 12, 4);
  Bytes noFlags = MakePacked({{Lit('a'), Lit('b')}, 2});
  PutU32At(noFlags, kInfoAt + 8, 0);  // the flag byte now counts as packed data
  // The flag byte and two literals make 3, and the file's length still adds up. What is left to
  // refuse is a token that has no flag.
  PutU32At(noFlags, kInfoAt + 12, 3);
  Bytes packedPastEnd = MakePacked({{Lit('a')}, 1});
  PutU32At(packedPastEnd, kInfoAt + 12, 2);
  Bytes namePastEnd = MakePacked({{Lit('a')}, 1});
  // The name starts at offset 36, and 36 + 0xFFFFFFF0 wraps to 20 in 32 bits, which lies inside
  // the file. The bounds check has to hold against that.
  PutU32At(namePastEnd, kInfoAt + 4, 0xFFFFFFF0u);
  Bytes infoPastEnd = MakePacked({{Lit('a')}, 1});
  // Offset 12 is the size of the info block, which stands in front of the block and not in it.
  PutU32At(infoPastEnd, 12, 0x7FFFFFFF);
  // One byte of tokens yields at most nine bytes, so ten are refused before anything is
  // allocated; so is the largest size there is.
  Bytes hugeSize = MakePacked({{Lit('a')}, 1});
  PutU32At(hugeSize, kInfoAt + 16, 0xFFFFFFFFu);
  Case cases[] = {
      {"back-reference before the start", MakePacked({{Lit('a'), Lit('b'), Ref(3, 3)}, 5})},
      {"literal past the declared size", MakePacked({{Lit('a'), Lit('b')}, 1})},
      {"back-reference past the declared size",
       MakePacked({{Lit('a'), Lit('b'), Lit('c'), Ref(3, 4)}, 6})},
      {"last token cut off", truncatedToken},
      {"token without a flag bit", noFlags},
      {"packed data past the end of the file", packedPastEnd},
      {"name past the end of the file", namePastEnd},
      {"info block past the end of the file", infoPastEnd},
      {"info block under 20 bytes", MakePacked({{Lit('a')}, 1, 16})},
      {"declared size the tokens could never fill", MakePacked({{Lit('a')}, 10})},
      {"declared size of 4 GiB", hugeSize},
      {"header only", Bytes{'G', 'P', 'L', 'P', 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    // Starts out true so that the check below proves the call reported failure.
    bool ok = true;
    std::string out = Unpacked(c.file, &ok);
    EXPECT_FALSE(ok) << c.what;
    EXPECT_TRUE(out.empty()) << c.what;
  }
}

TEST(PackedFile, InfoBlockMayBeLongerThanItsFiveNumbers) {
  // The name is found through the stored block size, so the 12 extra bytes are skipped.
  EXPECT_EQ(Unpacked(MakePacked({{Lit('o'), Lit('k')}, 2, 32})), "ok");
}

TEST(PackedFile, SignatureNeedsFiveBytes) {
  const uint8_t packed[] = {'G', 'P', 'L', 'P', 0};
  const uint8_t plain[] = {'G', 'P', 'L', 'P', 1};
  EXPECT_TRUE(IsPackedFile(packed, 5));
  EXPECT_FALSE(IsPackedFile(packed, 4));
  EXPECT_FALSE(IsPackedFile(plain, 5));
}

TEST(ResourceFile, PackedFileNameUsesTheLastDotOfThePath) {
  EXPECT_EQ(PackedFileName("data\\bg01.bmp"), "data\\bg01.dpa");
  EXPECT_EQ(PackedFileName("data\\bg01"), "data\\bg01.dpa");
  // The last dot may belong to a folder name: here everything from ".dir" on is replaced, the file
  // name included.
  EXPECT_EQ(PackedFileName("save.dir\\pic"), "save.dpa");
  EXPECT_EQ(PackedFileName("a.b.c"), "a.b.dpa");
}

std::string ReadAll(ResourceFile& file) {
  // The buffer is sized before reading, so Size has to give the unpacked length for a packed file.
  std::string out(static_cast<size_t>(file.Size()), '\0');
  if (!out.empty() && !file.Read(out.data(), out.size())) return "<read failed>";
  return out;
}

TEST(ResourceFile, FallsBackToThePackedFormAndUnpacksIt) {
  MemoryFileSystem files;
  files.Add("data\\bg01.dpa", MakePacked({{Lit('p'), Lit('i'), Lit('c')}, 3}));
  ResourceFile file(files);
  ASSERT_EQ(file.Open("data\\bg01.bmp", kOpenRead), 1);
  EXPECT_TRUE(file.IsPacked());
  EXPECT_EQ(file.Size(), 3);
  EXPECT_EQ(ReadAll(file), "pic");
  // The same object is opened again without a Close, this time by a name with no extension and in
  // other case.
  ASSERT_EQ(file.Open("data\\BG01", kOpenRead), 1);
  EXPECT_EQ(ReadAll(file), "pic");
}

TEST(ResourceFile, TheSignatureDecidesNotTheName) {
  MemoryFileSystem files;
  files.Add("a.bmp", MakePacked({{Lit('x')}, 1}));
  files.Add("b.dpa", {'p', 'l', 'a', 'i', 'n'});
  files.Add("c.bmp", {'G', 'P', 'L', 'P'});
  // This packed twin would give "x", so reading "GPLP" below proves that it was not used.
  files.Add("c.dpa", MakePacked({{Lit('x')}, 1}));
  ResourceFile file(files);
  ASSERT_EQ(file.Open("a.bmp", kOpenRead), 1);
  EXPECT_EQ(ReadAll(file), "x");
  ASSERT_EQ(file.Open("b.bmp", kOpenRead), 1);
  EXPECT_FALSE(file.IsPacked());
  EXPECT_EQ(ReadAll(file), "plain");
  // The file under its own name wins, and four bytes are never taken for packed.
  ASSERT_EQ(file.Open("c.bmp", kOpenRead), 1);
  EXPECT_FALSE(file.IsPacked());
  EXPECT_EQ(ReadAll(file), "GPLP");
}

TEST(ResourceFile, MissingDamagedAndBadModeDoNotOpen) {
  MemoryFileSystem files;
  // The signature is good but the back-reference reaches 3 bytes back after only one. Such damage
  // already makes Open fail and does not wait for a Read.
  files.Add("bad.bmp", MakePacked({{Lit('a'), Ref(3, 3)}, 4}));
  files.Add("good.bmp", {'o', 'k'});
  ResourceFile file(files);
  EXPECT_EQ(file.Open("missing.bmp", kOpenRead), 0);
  EXPECT_EQ(file.Open("bad.bmp", kOpenRead), 0);
  EXPECT_EQ(file.Open("good.bmp", 7), 0);
  EXPECT_EQ(file.Size(), 0);
}

TEST(ResourceFile, MemoryStorageSeeksAndReads) {
  MemoryFileSystem files;
  files.Add("m.mid",
            MakePacked({{Lit('M'), Lit('T'), Lit('h'), Lit('d'), Lit('\n'), Lit('z')}, 6}));
  ResourceFile file(files);
  ASSERT_EQ(file.Open("m.mid", kOpenRead), 1);
  char head[4];
  // Read returns 1 for a complete block, like fread with one item, and not the number of bytes.
  ASSERT_EQ(file.Read(head, 4), 1);
  EXPECT_EQ(std::string(head, 4), "MThd");
  EXPECT_EQ(file.Seek(0, 0), 1);
  char line[16];
  ASSERT_NE(file.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "MThd\n");
  // The second argument counts as in fseek: 0 from the start, 1 from the current position, 2 from
  // the end.
  EXPECT_EQ(file.Seek(-1, 2), 1);
  ASSERT_EQ(file.Read(head, 1), 1);
  EXPECT_EQ(head[0], 'z');
  // At the end nothing more is there, and writes are accepted and dropped.
  EXPECT_EQ(file.Seek(0, 2), 1);
  EXPECT_EQ(file.Read(head, 1), 0);
  EXPECT_EQ(file.Write("q", 1), 1);
}

TEST(ResourceFile, ReadResourceFileReadsTheWholeFile) {
  MemoryFileSystem files;
  files.Add("one.bin", {1, 2, 3});
  files.Add("two.dpa", MakePacked({{Lit('a'), Lit('b'), Ref(3, 3)}, 5}));
  files.Add("empty.bin", Bytes{});
  ByteBuffer out;
  ASSERT_TRUE(ReadResourceFile(files, "one.bin", out));
  EXPECT_EQ(out.size(), 3u);
  EXPECT_FALSE(ReadResourceFile(files, "two.bin", out)) << "distance 3 after 2 bytes";
  // An empty file is a success with no bytes, so the return value is what tells it from a missing
  // one.
  EXPECT_TRUE(ReadResourceFile(files, "empty.bin", out));
  EXPECT_EQ(out.size(), 0u);
  EXPECT_FALSE(ReadResourceFile(files, "none.bin", out));
}

TEST(PlainFile, ModesReadWriteAndSeekLikeTheStandardStreams) {
  MemoryFileSystem files;
  files.Add("log.txt", {'a', '\n', 'b'});
  PlainFile file(files);
  EXPECT_EQ(file.Open("log.txt", 7), 0);
  ASSERT_EQ(file.Open("log.txt", kOpenRead), 1);
  EXPECT_EQ(file.Size(), 3);
  char line[8];
  ASSERT_NE(file.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "a\n");
  ASSERT_NE(file.ReadLine(line, sizeof line), nullptr);
  EXPECT_STREQ(line, "b");
  EXPECT_EQ(file.ReadLine(line, sizeof line), nullptr);
  // The call returns 1 even though the position does not move, so Tell is what shows the refusal.
  EXPECT_EQ(file.Seek(-10, 1), 1);
  EXPECT_EQ(file.Tell(), 3) << "a position before the start is refused";
  file.Seek(1, 0);
  char c = 0;
  EXPECT_EQ(file.Read(&c, 0), 0) << "a block of 0 bytes, as fread";
  EXPECT_EQ(file.Write("x", 1), 0) << "read-only";
  // Reading the second byte shows that the empty read and the refused write left the position at
  // 1.
  EXPECT_EQ(file.Read(&c, 1), 1);
  EXPECT_EQ(c, '\n');

  ASSERT_EQ(file.Open("log.txt", kOpenAppend), 1);
  // Append mode writes at the end whatever the position, so the seek to the start has no effect on
  // where "cd" lands.
  file.Seek(0, 0);
  EXPECT_EQ(file.Write("cd", 2), 1);
  file.Close();
  EXPECT_EQ(files.Get("log.txt"), (Bytes{'a', '\n', 'b', 'c', 'd'}));

  ASSERT_EQ(file.Open("new.bin", kOpenWrite), 1);
  EXPECT_TRUE(files.Has("new.bin")) << "created on opening";
  EXPECT_EQ(file.Read(&c, 1), 0) << "write-only";
  // Writing past the end fills the gap with zeros, here two of them before the "z".
  file.Seek(2, 0);
  EXPECT_EQ(file.Write("z", 1), 1);
  file.Close();
  EXPECT_EQ(files.Get("new.bin"), (Bytes{0, 0, 'z'}));
}

}  // namespace
}  // namespace tsumugi
