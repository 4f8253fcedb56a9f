/*
 * Tells whether a scenario's bytes are UTF-8 and, if so, rewrites the buffer as Shift-JIS.
 * ConvertUtf8Source drives the other two functions: detection first, then a conversion that also
 * turns the offsets of unmapped characters into line numbers for the note.
 */
#include "script/source_encoding.h"

#include <algorithm>

#include "base/byte_buffer.h"
#include "base/text_encoding.h"

namespace tsumugi {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
// "？", FULLWIDTH QUESTION MARK.
constexpr std::string_view kReplacement = "\x81\x48";

}  // namespace

SourceEncoding DetectSourceEncoding(std::string_view bytes) {
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) return SourceEncoding::Utf8;
  // Plain ASCII reads the same either way: one pass decides it. A Shift-JIS file almost never is
  // well-formed UTF-8, so the next test usually fails within a few bytes.
  if (std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; })) {
    return SourceEncoding::ShiftJis;
  }
  // Bytes valid in both encodings count as Shift-JIS: C3 A9 is one accented letter in UTF-8 but
  // two half-width katakana in CP932.
  if (IsUtf8Text(bytes) && !IsCp932Text(bytes)) return SourceEncoding::Utf8;
  return SourceEncoding::ShiftJis;
}

std::string Utf8SourceToShiftJis(std::string_view utf8, std::vector<ReplacedCharacter>& replaced) {
  if (utf8.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    utf8.remove_prefix(kByteOrderMark.size());
  }
  std::vector<UnmappedCharacter> unmapped;
  std::string sjis = Utf8ToCp932(utf8, kReplacement, unmapped);
  int32_t line = 1;
  size_t counted = 0;
  for (UnmappedCharacter& u : unmapped) {
    // Counting resumes at the previous offset, so the text is scanned once at most; this needs
    // offsets that ascend and start after the byte-order mark.
    line += static_cast<int32_t>(std::count(utf8.begin() + counted, utf8.begin() + u.offset, '\n'));
    counted = u.offset;
    replaced.push_back({line, std::move(u.utf8)});
  }
  return sjis;
}

bool ConvertUtf8Source(const ByteString& fileKey, ByteBuffer& source,
                       std::vector<Utf8Source>& notes) {
  std::string_view bytes(reinterpret_cast<const char*>(source.data()), source.size());
  if (DetectSourceEncoding(bytes) != SourceEncoding::Utf8) return false;
  Utf8Source note;
  note.fileKey = fileKey;
  std::string sjis = Utf8SourceToShiftJis(bytes, note.replaced);
  // `bytes` views the buffer's own memory, so the conversion has to be finished before this
  // overwrites it.
  source.Assign(sjis.data(), sjis.size());
  notes.push_back(std::move(note));
  return true;
}

}  // namespace tsumugi
