/*
 * Converts between code page 932 and UTF-8 by way of Unicode code points, with binary searches in
 * two tables. Bad input does not stop a conversion: decoding writes the offending byte as a \xNN
 * escape, encoding writes a question mark. After a malformed sequence both move on by one byte, so
 * a damaged character does not swallow what follows. The one-line form also escapes control
 * characters.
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

// The ranges give one to four bytes, with six bits in each continuation byte; U+3042 comes out as
// E3 81 82.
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

int DecodeDouble(uint16_t code) {
  // lower_bound needs the rows sorted by their first value, here the code and in the encode table
  // the code point.
  auto it = std::lower_bound(std::begin(kCp932Decode), std::end(kCp932Decode), code,
                             [](const uint16_t* e, uint16_t c) { return e[0] < c; });
  if (it == std::end(kCp932Decode) || (*it)[0] != code) return -1;
  return (*it)[1];
}

// Returns a single byte as a value up to 0xFF, a pair with its lead byte high, or -1 for no match.
// Half-width katakana are only shifted: U+FF71 gives 0xB1.
int EncodeChar(uint32_t u) {
  if (u < 0x80) return static_cast<int>(u);
  if (u >= 0xFF61 && u <= 0xFF9F) return static_cast<int>(u - 0xFF61 + 0xA1);
  if (u > 0xFFFF) return -1;
  auto it = std::lower_bound(std::begin(kCp932Encode), std::end(kCp932Encode), u,
                             [](const uint16_t* e, uint32_t c) { return e[0] < c; });
  if (it == std::end(kCp932Encode) || (*it)[0] != u) return -1;
  return (*it)[1];
}

}  // namespace

std::string Cp932ToUtf8(std::string_view cp932) {
  std::string out;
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
        // Only the first byte is used up; the second is read again as the start of a character, so
        // an ASCII byte there survives.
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
    // Testing single bytes is enough, since UTF-8 uses values below 0x80 only for ASCII; a line
    // feed becomes \x0A.
    if (byte < 0x20 || byte == 0x7F) {
      AppendEscaped(out, byte);
    } else {
      out += c;
    }
  }
  return out;
}

std::string Utf8ToCp932(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    auto b = static_cast<uint8_t>(utf8[i]);
    uint32_t u = 0;
    size_t n = 0;
    if (b < 0x80) {
      u = b, n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      u = b & 0x1F, n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      u = b & 0x0F, n = 3;
    } else if ((b & 0xF8) == 0xF0) {
      u = b & 0x07, n = 4;
    } else {
      out += '?';
      ++i;
      continue;
    }
    bool ok = i + n <= utf8.size();
    for (size_t k = 1; ok && k < n; ++k) {
      auto c = static_cast<uint8_t>(utf8[i + k]);
      if ((c & 0xC0) != 0x80) ok = false;
      u = (u << 6) | (c & 0x3F);
    }
    // A cut-off E3 81 at the end gives two question marks, since 81 cannot start a character
    // either.
    if (!ok) {
      out += '?';
      ++i;
      continue;
    }
    i += n;
    int code = EncodeChar(u);
    if (code < 0) {
      out += '?';
    } else if (code > 0xFF) {
      out += static_cast<char>(code >> 8);
      out += static_cast<char>(code & 0xFF);
    } else {
      out += static_cast<char>(code);
    }
  }
  return out;
}

}  // namespace tsumugi
