/*
 * Searches and lowercases Shift-JIS text by walking from the front one character at a time,
 * skipping the second byte of each pair. A lead byte with nothing after it ends a search. Results
 * point into the caller's text.
 */
#include "base/sjis.h"

#include <cstring>

namespace tsumugi {

const char* FindFirstByte(const char* text, uint8_t byte) {
  for (const char* p = text; *p; ++p) {
    if (static_cast<uint8_t>(*p) == byte) return p;
    if (IsLeadByte(*p)) {
      if (!p[1]) break;
      ++p;
    }
  }
  return nullptr;
}

const char* FindLastByte(const char* text, uint8_t byte) {
  const char* found = nullptr;
  for (const char* p = text; *p; ++p) {
    if (static_cast<uint8_t>(*p) == byte) found = p;
    if (IsLeadByte(*p)) {
      if (!p[1]) break;
      ++p;
    }
  }
  return found;
}

// Going backwards from `limit` could not tell a trail byte from a single one, so the scan starts
// at the front.
const char* FindLastByteBefore(const char* text, const char* limit, uint8_t byte) {
  const char* found = nullptr;
  for (const char* p = text; p < limit && *p; ++p) {
    if (static_cast<uint8_t>(*p) == byte) found = p;
    if (IsLeadByte(*p)) {
      if (!p[1]) break;
      ++p;
    }
  }
  return found;
}

const char* FindText(const char* text, const char* needle) {
  size_t n = std::strlen(needle);
  for (const char* p = text; *p; ++p) {
    if (std::strncmp(p, needle, n) == 0) return p;
    if (IsLeadByte(*p)) {
      if (!p[1]) break;
      ++p;
    }
  }
  return n == 0 ? text : nullptr;
}

void LowercaseAscii(char* text, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    auto c = static_cast<uint8_t>(text[i]);
    if (IsLeadByte(c)) {
      // In 0x83 0x41 the second byte equals 'A' and must stay as it is.
      ++i;
    } else if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c + ('a' - 'A'));
    }
  }
}

}  // namespace tsumugi
