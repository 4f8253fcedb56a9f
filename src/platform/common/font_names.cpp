/*
 * Turns CP932 face names and character codes into Unicode. A face name is converted to UTF-8,
 * reduced to a normal form and compared with a fixed table of families. A character code is
 * converted as one or two bytes, and the first code point of the result is decoded.
 */
#include "platform/common/font_names.h"

#include "base/text_encoding.h"

namespace tsumugi {

namespace {

// The first code point of a UTF-8 text; 0 for none.
uint32_t FirstCodePoint(const std::string& s) {
  if (s.empty()) return 0;
  // Gives 0 past the end, so a sequence cut short is decoded without reading outside the string.
  auto b = [&](size_t i) { return i < s.size() ? static_cast<uint8_t>(s[i]) : 0u; };
  uint32_t c = b(0);
  if (c < 0x80) return c;
  if ((c & 0xE0) == 0xC0) return (c & 0x1F) << 6 | (b(1) & 0x3F);
  // For example E3 82 B4 gives 0x3000 | 0x80 | 0x34 = U+30B4.
  if ((c & 0xF0) == 0xE0) return (c & 0x0F) << 12 | (b(1) & 0x3F) << 6 | (b(2) & 0x3F);
  return (c & 0x07) << 18 | (b(1) & 0x3F) << 12 | (b(2) & 0x3F) << 6 | (b(3) & 0x3F);
}

// Face names compared the way Windows users write them: full-width Latin letters as ASCII,
// without spaces, ASCII case ignored.
std::string NormalisedName(const std::string& utf8) {
  std::string out;
  for (size_t i = 0; i < utf8.size();) {
    auto c = static_cast<uint8_t>(utf8[i]);
    size_t len = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 4;
    uint32_t u = FirstCodePoint(utf8.substr(i, len));
    i += len;
    if (u == ' ' || u == 0x3000) continue;
    // Full-width forms lie in the same order as ASCII from '!' on: U+FF2D becomes 0x4D, 'M', which
    // the next step lowers to 'm'.
    if (u >= 0xFF01 && u <= 0xFF5E) u = u - 0xFF01 + 0x21;
    if (u < 0x80) {
      out += static_cast<char>(u >= 'A' && u <= 'Z' ? u + 32 : u);
    } else {
      // i has already moved past this character, so its bytes start at i - len.
      out += utf8.substr(i - len, len);
    }
  }
  return out;
}

}  // namespace

uint32_t UnicodeOfShiftJis(uint16_t code) {
  char bytes[2];
  size_t n = 0;
  // A two-byte code goes lead byte first: 0x82A0 becomes the bytes 82 A0.
  if (code > 0xFF) bytes[n++] = static_cast<char>(code >> 8);
  bytes[n++] = static_cast<char>(code & 0xFF);
  std::string utf8 = Cp932ToUtf8(std::string_view(bytes, n));
  // An undecodable byte comes back as the text "\xHH".
  if (utf8.size() > 1 && utf8[0] == '\\' && code != '\\') return 0;
  return FirstCodePoint(utf8);
}

std::string MappedFontFamily(const ByteString& faceName) {
  std::string name = NormalisedName(Cp932ToUtf8(faceName.view()));
  struct Mapping {
    const char* name;
    const char* family;
  };
  // Names here must already be in the form NormalisedName produces, lower case and without spaces,
  // or they never match. The empty entry also catches a face name made only of spaces.
  static const Mapping kMappings[] = {
      {"", "IPAGothic"},
      {"msgothic", "IPAGothic"},
      {"ms\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAGothic"},  // msゴシック
      {"mspgothic", "IPAPGothic"},
      {"msp\xE3\x82\xB4\xE3\x82\xB7\xE3\x83\x83\xE3\x82\xAF", "IPAPGothic"},  // mspゴシック
      {"msuigothic", "IPAPGothic"},
      {"msmincho", "IPAMincho"},
      {"ms\xE6\x98\x8E\xE6\x9C\x9D", "IPAMincho"},  // ms明朝
      {"mspmincho", "IPAPMincho"},
      {"msp\xE6\x98\x8E\xE6\x9C\x9D", "IPAPMincho"},  // msp明朝
  };
  for (const Mapping& m : kMappings) {
    if (name == m.name) return m.family;
  }
  // Returns the name as it was given, not the normalised form, which has lost its spaces and case.
  return Cp932ToUtf8(faceName.view());
}

}  // namespace tsumugi
