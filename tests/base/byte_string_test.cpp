#include "base/byte_string.h"

#include <gtest/gtest.h>

#include "base/byte_buffer.h"
#include "base/sjis.h"
#include "base/text_encoding.h"

namespace tsumugi {
namespace {

TEST(ByteString, GrowsByDoublingAndStaysTerminated) {
  ByteString s;
  EXPECT_EQ(s.capacity(), 64u);
  std::string text(100, 'x');
  s.Assign(text.c_str());
  EXPECT_EQ(s.capacity(), 128u);
  EXPECT_EQ(s.size(), 100u);
  EXPECT_EQ(s.c_str()[100], 0);
  s.AppendByte('y');
  s.AppendInt(-42);
  EXPECT_EQ(s.view().substr(100), "y-42");
}

TEST(ByteString, DroppedFrontMovesBackInsteadOfGrowing) {
  ByteString s(std::string(60, 'a'));
  s.DropFront(50);
  EXPECT_EQ(s.size(), 10u);
  s.Append(std::string(40, 'b'));  // 50 bytes fit the 64-byte buffer once moved back
  EXPECT_EQ(s.capacity(), 64u);
  EXPECT_EQ(s.view(), std::string(10, 'a') + std::string(40, 'b'));
}

TEST(ByteString, AssignAtMostNAndSelfParts) {
  ByteString s;
  s.Assign("abcdef", 3);
  EXPECT_EQ(s, "abc");
  s.Assign("ab\0cd", 5);
  EXPECT_EQ(s, "ab");
  ByteString t("hello world");
  t.AssignBytes(t.data() + 6, 5);
  EXPECT_EQ(t, "world");
  t.Append(t.data(), 3);
  EXPECT_EQ(t, "worldwor");
  ByteString copy(t);
  copy.Truncate(2);
  EXPECT_EQ(t, "worldwor");
  EXPECT_EQ(copy, "wo");
}

TEST(Sjis, SearchesStepOverDoubleBytePairs) {
  // "表" is 0x95 0x5C: its trail byte equals "\".
  const char* text = "\x95\x5c" "a\\b\x95\x5c";
  EXPECT_EQ(FindFirstByte(text, '\\'), text + 3);
  EXPECT_EQ(FindLastByte(text, '\\'), text + 3);
  EXPECT_EQ(FindFirstByte("\x95\x5c", '\\'), nullptr);
  char lower[] = "AB\x82\x60Z";  // a double-byte pair whose trail byte is "`", then Z
  LowercaseAscii(lower, sizeof lower - 1);
  EXPECT_STREQ(lower, "ab\x82\x60z");
  char pair[] = "\x83\x41";  // trail byte "A" stays
  LowercaseAscii(pair, 2);
  EXPECT_STREQ(pair, "\x83\x41");
  // A lead byte right before the end does not run past the terminator.
  EXPECT_EQ(FindFirstByte("ab\x83", 'z'), nullptr);
}

TEST(Sjis, FindTextMatchesOnlyOnCharacterBoundaries) {
  const char* text = "\x83\x41\x41\x42";  // ア, then "AB"
  EXPECT_EQ(FindText(text, "AB"), text + 2);
  EXPECT_EQ(FindText(text, "\x41\x41"), nullptr);
}

TEST(ByteBuffer, CapacityIsAPowerOfTwoFrom1024) {
  ByteBuffer b;
  b.AppendByte(1);
  EXPECT_EQ(b.capacity(), 1024u);
  std::string big(1500, 'z');
  b.Append(big.data(), big.size());
  EXPECT_EQ(b.capacity(), 2048u);
  b.AppendU32(0x04030201);
  EXPECT_EQ(b[1501], 1);
  EXPECT_EQ(b[1504], 4);
  b.ShrinkToFit();
  EXPECT_EQ(b.capacity(), b.size());
}

TEST(TextEncoding, RoundTripsAndEscapesInvalidBytes) {
  std::string sjis = "\x83\x65\x83\x58\x83\x67 ABC \xb1";  // テスト ABC ｱ
  EXPECT_EQ(Cp932ToUtf8(sjis), "テスト ABC ｱ");
  EXPECT_EQ(Utf8ToCp932("テスト ABC ｱ"), sjis);
  EXPECT_EQ(Cp932ToUtf8("a\x80" "b\xff"), "a\\x80b\\xFF");
  EXPECT_EQ(Cp932ToUtf8("\x81"), "\\x81");  // a lead byte at the end
  EXPECT_EQ(Utf8ToCp932("\xF0\x9F\x98\x80"), "?");
  EXPECT_EQ(Utf8ToCp932("～"), "\x81\x60");  // the fullwidth tilde of CP932
}

}  // namespace
}  // namespace tsumugi
