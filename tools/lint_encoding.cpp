/*
 * Records how each scenario file was read and warns of characters that Shift-JIS cannot hold.
 * AddEncodingFindings fills the report's encodings, which FormatEncodings later prints with the
 * paths that the report holds by then.
 */
#include "lint_encoding.h"

#include <cstdio>

#include "base/sjis.h"
#include "base/text_encoding.h"
#include "lint_labels.h"
#include "script/scenario_program.h"

namespace tsumugi {

namespace {

// The character as an editor shows it, with its code point; a malformed byte as \xHH.
std::string ShownCharacter(const std::string& utf8) {
  char text[24];
  if (IsUtf8Text(utf8)) {
    std::snprintf(text, sizeof text, " (U+%04X)", static_cast<unsigned>(Utf8CodePoint(utf8)));
    return "\"" + utf8 + "\"" + text;
  }
  // Cast through uint8_t first: a negative char would otherwise be sign-extended and print as
  // FFFFFFE3 instead of E3.
  std::snprintf(text, sizeof text, "the byte \\x%02X",
                static_cast<unsigned>(static_cast<uint8_t>(utf8.empty() ? 0 : utf8[0])));
  return text;
}

}  // namespace

void AddEncodingFindings(const ScenarioProgram& program, LintReport& report) {
  // Every file starts out as Shift-JIS; the loop over the UTF-8 sources then overwrites its own
  // entries, so the order matters.
  for (std::string_view key : FileKeys(program.Labels())) {
    report.encodings[ByteString(key)] = SourceEncoding::ShiftJis;
  }
  for (const Utf8Source& source : program.Utf8Sources()) {
    report.encodings[source.fileKey] = SourceEncoding::Utf8;
    for (const ReplacedCharacter& c : source.replaced) {
      report.findings.push_back(
          {source.fileKey, c.line, LintSeverity::Warning,
           ShownCharacter(c.utf8) + " has no Shift-JIS form; the game shows \"？\" in its place"});
    }
  }
}

std::string FormatEncodings(const LintReport& report) {
  std::string out;
  for (const auto& [key, encoding] : report.encodings) {
    auto path = report.filePaths.find(key);
    out += path != report.filePaths.end() ? path->second : Cp932ToUtf8(key.view());
    out += encoding == SourceEncoding::Utf8 ? ": UTF-8\n" : ": Shift-JIS\n";
  }
  return out;
}

}  // namespace tsumugi
