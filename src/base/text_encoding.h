// CP932 <-> UTF-8 at the edge of the engine: window titles, message boxes, logs, file names and
// font names. Inside the engine all text stays Shift-JIS.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tsumugi {

// Bytes that are not valid CP932 come out as the four characters \xHH.
std::string Cp932ToUtf8(std::string_view cp932);
// The same, with control bytes also written as \xHH, so that the text stays on one line.
std::string Cp932ToOneLineUtf8(std::string_view cp932);
// Characters CP932 cannot hold become "?"; malformed UTF-8 bytes too.
std::string Utf8ToCp932(std::string_view utf8);

// A character that the conversion below replaced: where it starts in the UTF-8 text, and its
// bytes (one byte for a malformed sequence).
struct UnmappedCharacter {
  size_t offset = 0;
  std::string utf8;
};
// The same with `replacement` for what CP932 cannot hold, each such place listed in `unmapped`.
std::string Utf8ToCp932(std::string_view utf8, std::string_view replacement,
                        std::vector<UnmappedCharacter>& unmapped);

// Every byte is part of a CP932 character: ASCII, half-width katakana or a pair of the table.
bool IsCp932Text(std::string_view bytes);
// The code point of one UTF-8 sequence.
uint32_t Utf8CodePoint(std::string_view sequence);
// Well-formed UTF-8: shortest forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8Text(std::string_view bytes);

}  // namespace tsumugi
