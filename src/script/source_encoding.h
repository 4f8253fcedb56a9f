// Scenario files saved as UTF-8, as modern editors and translators write them: recognised and
// turned into the Shift-JIS the engine reads, so that such a game plays as if saved in
// Shift-JIS. A Shift-JIS file is never taken for UTF-8 and is read as it is.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_string.h"

namespace tsumugi {

class ByteBuffer;

enum class SourceEncoding { ShiftJis, Utf8 };

// UTF-8 when the text begins with the UTF-8 byte-order mark, or when it is well-formed UTF-8
// and not CP932; Shift-JIS otherwise (so plain ASCII is Shift-JIS, and either reading gives
// the same bytes).
SourceEncoding DetectSourceEncoding(std::string_view bytes);

// A character Shift-JIS cannot hold, replaced by the full-width question mark.
struct ReplacedCharacter {
  int32_t line = 0;  // 1-based
  std::string utf8;  // the character, or the malformed byte
};

// What the compiler noted of one scenario file it read as UTF-8.
struct Utf8Source {
  ByteString fileKey;
  std::vector<ReplacedCharacter> replaced;
};

// The text in Shift-JIS, without its byte-order mark; what Shift-JIS cannot hold is "？" and
// listed in `replaced`, in the order of the text.
std::string Utf8SourceToShiftJis(std::string_view utf8, std::vector<ReplacedCharacter>& replaced);

// Converts the source in place when it is UTF-8, noting it under the key; a Shift-JIS source is
// left untouched. True when it was converted.
bool ConvertUtf8Source(const ByteString& fileKey, ByteBuffer& source,
                       std::vector<Utf8Source>& notes);

}  // namespace tsumugi
