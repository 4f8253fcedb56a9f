// Shift-JIS scanning helpers. Every scan of scenario text steps over double-byte pairs, so a
// trail byte is never taken for the ASCII character it happens to equal.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tsumugi {

inline bool IsLeadByte(uint8_t byte) {
  return (byte >= 0x80 && byte <= 0x9F) || byte >= 0xE0;
}
inline bool IsLeadByte(char byte) { return IsLeadByte(static_cast<uint8_t>(byte)); }

// First `byte` in the 0-terminated text, or nullptr.
const char* FindFirstByte(const char* text, uint8_t byte);
// Last `byte` in the 0-terminated text, or nullptr.
const char* FindLastByte(const char* text, uint8_t byte);
// Last `byte` in [text, limit), scanning from the text's start; nullptr if there is none.
const char* FindLastByteBefore(const char* text, const char* limit, uint8_t byte);
// First occurrence of `needle` in `text` that starts on a character boundary, or nullptr.
const char* FindText(const char* text, const char* needle);
// A-Z to a-z outside double-byte pairs, over n bytes.
void LowercaseAscii(char* text, size_t n);

}  // namespace tsumugi
