/*
 * Converts between CP932 and UTF-8 with two tables of 16-bit pairs, one for each direction. ASCII
 * and half-width katakana are worked out by arithmetic and other characters looked up. Conversion
 * carries on past bad input: towards UTF-8 the byte is written as an escape, towards CP932 it is
 * replaced and, on request, listed. The checks of whether bytes are valid text use the same
 * helpers but stop at the first bad byte.
 */
#include "base/text_encoding.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

#include "base/sjis.h"

namespace tsumugi {

namespace {

#include "base/cp932_table.inc"

void AppendUtf8(std::string& out, uint32_t u) {
  if (u < 0x80) {
    out += static_cast<char>(u);
  } else if (u < 0x800) {
    out += static_cast<char>(0xC0 | (u >> 6));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else if (u < 0x10000) {
    out += static_cast<char>(0xE0 | (u >> 12));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (u >> 18));
    out += static_cast<char>(0x80 | ((u >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((u >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (u & 0x3F));
  }
}

void AppendEscaped(std::string& out, uint8_t byte) {
  char text[5];
  std::snprintf(text, sizeof text, "\\x%02X", byte);
  out += text;
}

// The binary search needs the table sorted by its first column. A pair the table lacks gives -1,
// which no 16-bit entry can equal.
int DecodeDouble(uint16_t code) {
  auto it = std::lower_bound(std::begin(kCp932Decode), std::end(kCp932Decode), code,
                             [](const uint16_t* e, uint16_t c) { return e[0] < c; });
  if (it == std::end(kCp932Decode) || (*it)[0] != code) return -1;
  return (*it)[1];
}

// The code point of one well-formed sequence.
uint32_t DecodeUtf8(std::string_view sequence) {
  auto b = static_cast<uint8_t>(sequence[0]);
  if (sequence.size() == 1) return b;
  // The shifted mask strips the length bits from the lead byte. For E3 81 82 it is 0x0F, leaving
  // 3; the two six-bit steps then give 0xC1 and 0x3042.
  uint32_t u = b & (0x7F >> sequence.size());
  for (size_t k = 1; k < sequence.size(); ++k) {
    u = (u << 6) | (static_cast<uint8_t>(sequence[k]) & 0x3F);
  }
  return u;
}

int EncodeChar(uint32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  // Half-width katakana stand in the same order in both encodings, so an offset is enough: U+FF71
  // becomes 0xB1.
  if (u >= 0xFF61 && u <= 0xFF9F) return static_cast<int>(u - 0xFF61 + 0xA1);
  if (u > 0xFFFF) return -1;
  auto it = std::lower_bound(std::begin(kCp932Encode), std::end(kCp932Encode), u,
                             [](const uint16_t* e, uint32_t c) { return e[0] < c; });
  if (it == std::end(kCp932Encode) || (*it)[0] != u) return -1;
  return (*it)[1];
}

// The length of the UTF-8 sequence at `i`, or 0 when it is malformed there. The conversion has
// always taken any lead byte with its continuation bytes; `strict` also refuses overlong forms,
// surrogates and what lies past U+10FFFF, as a check of whether text is UTF-8 must.
size_t Utf8SequenceLength(std::string_view text, size_t i, bool strict) {
  auto b = static_cast<uint8_t>(text[i]);
  if (b < 0x80) return 1;
  size_t n = 0;
  uint32_t lowest = 0;
  if ((b & 0xE0) == 0xC0) {
    n = 2, lowest = 0x80;
  } else if ((b & 0xF0) == 0xE0) {
    n = 3, lowest = 0x800;
  } else if ((b & 0xF8) == 0xF0) {
    n = 4, lowest = 0x10000;
  } else {
    return 0;
  }
  if (i + n > text.size()) return 0;
  for (size_t k = 1; k < n; ++k) {
    if ((static_cast<uint8_t>(text[i + k]) & 0xC0) != 0x80) return 0;
  }
  if (!strict) return n;
  uint32_t u = DecodeUtf8(text.substr(i, n));
  // C0 80 decodes to 0, below the 0x80 where two-byte forms begin, so strict mode refuses it as
  // overlong.
  if (u < lowest || u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return 0;
  return n;
}

// `unmapped` may be null when the caller needs only the text.
std::string ToCp932(std::string_view utf8, std::string_view replacement,
                    std::vector<UnmappedCharacter>* unmapped) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  auto replace = [&](size_t at, size_t n) {
    out += replacement;
    if (unmapped) unmapped->push_back({at, std::string(utf8.substr(at, n))});
  };
  while (i < utf8.size()) {
    size_t n = Utf8SequenceLength(utf8, i, false);
    if (n == 0) {
      // Only one byte is given up, so decoding resumes at the very next one and a valid character
      // there survives. The recorded offset counts bytes of the UTF-8 input, not of the output.
      replace(i, 1);
      ++i;
      continue;
    }
    int code = EncodeChar(DecodeUtf8(utf8.substr(i, n)));
    if (code < 0) {
      replace(i, n);
    } else if (code > 0xFF) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else {
      out += static_cast<char>(code);
    }
    i += n;
  }
  return out;
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
  // This is enough for pairs, whose two bytes become at most three; katakana and escapes take
  // more, and the string then grows.
  out.reserve(cp932.size() * 3 / 2);
  for (size_t i = 0; i < cp932.size(); ++i) {
    auto b = static_cast<uint8_t>(cp932[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
    } else if (b >= 0xA1 && b <= 0xDF) {
      AppendUtf8(out, 0xFF61 + (b - 0xA1));
    } else if (IsLeadByte(b) && i + 1 < cp932.size()) {
      int u = DecodeDouble(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(cp932[i + 1])));
      if (u >= 0) {
        AppendUtf8(out, static_cast<uint32_t>(u));
        ++i;
      } else {
        // Only the lead byte is escaped. The byte after it is read again on its own, so an ASCII
        // character there is kept.
        AppendEscaped(out, b);
      }
    } else {
      AppendEscaped(out, b);
    }
  }
  return out;
}

std::string Cp932ToOneLineUtf8(std::string_view cp932) {
  std::string utf8 = Cp932ToUtf8(cp932);
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    auto byte = static_cast<uint8_t>(c);
    // Testing after the conversion works because the bytes of a multi-byte UTF-8 character are all
    // 0x80 or more.
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) { return ToCp932(utf8, "?", nullptr); }

std::string Utf8ToCp932(std::string_view utf8, std::string_view replacement,
                        std::vector<UnmappedCharacter>& unmapped) {
  return ToCp932(utf8, replacement, &unmapped);
}

bool IsCp932Text(std::string_view bytes) {
  for (size_t i = 0; i < bytes.size(); ++i) {
    auto b = static_cast<uint8_t>(bytes[i]);
    if (b < 0x80 || (b >= 0xA1 && b <= 0xDF)) continue;
    if (!IsLeadByte(b) || i + 1 >= bytes.size()) return false;
    if (DecodeDouble(static_cast<uint16_t>(b << 8 | static_cast<uint8_t>(bytes[i + 1]))) < 0) {
      return false;
    }
    ++i;
  }
  return true;
}

uint32_t Utf8CodePoint(std::string_view sequence) {
  // The sequence is taken as well formed; a lone malformed byte, as ToCp932 may list, comes back
  // as its own value.
  return sequence.empty() ? 0 : DecodeUtf8(sequence);
}

bool IsUtf8Text(std::string_view bytes) {
  // Plain ASCII and empty text pass both here and in IsCp932Text, so a caller telling the
  // encodings apart must settle which check decides.
  for (size_t i = 0; i < bytes.size();) {
    size_t n = Utf8SequenceLength(bytes, i, true);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

}  // namespace tsumugi
