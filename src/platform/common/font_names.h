// What every font rasterizer needs of a face name and a character: the family that plays a
// Windows face ("ＭＳ ゴシック" and its kin are the IPA fonts), and the Unicode character of a
// Shift-JIS code.
#pragma once

#include <cstdint>
#include <string>

#include "base/byte_string.h"

namespace tsumugi {

// The family a face name is looked up as (UTF-8), after the Windows-name mapping; other names
// come back as they are, in UTF-8.
std::string MappedFontFamily(const ByteString& faceName);
// The Unicode character of a Shift-JIS code (one byte, or lead << 8 | trail), or 0 when CP932
// has none (drawn as the default glyph, as GDI does).
uint32_t UnicodeOfShiftJis(uint16_t code);

}  // namespace tsumugi
