// lint --format=json: one JSON object a line for each finding, for editors to read as they come.
#include <cstdio>
#include <string>
#include <string_view>

#include "base/text_encoding.h"
#include "lint.h"

namespace tsumugi {

namespace {

// A JSON string: quotes, backslashes and control characters escaped; a byte that is not part
// of well-formed UTF-8 (a host path may hold one) becomes U+FFFD.
void AppendJsonString(std::string& out, std::string_view text) {
  out += '"';
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      size_t n = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
      if (i + n <= text.size() && n > 1 && IsUtf8Text(text.substr(i, n))) {
        out += text.substr(i, n);
        i += n;
      } else {
        out += "\xEF\xBF\xBD";
        ++i;
      }
      continue;
    }
    ++i;
    switch (c) {
      case '"':
        out += "\\\"";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      default:
        if (c < 0x20 || c == 0x7F) {
          char escape[8];
          std::snprintf(escape, sizeof escape, "\\u%04x", c);
          out += escape;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  out += '"';
}

}  // namespace

std::string FormatLintJson(const LintReport& report) {
  std::string out;
  for (const LintFinding& finding : report.findings) {
    out += "{\"file\":";
    AppendJsonString(out, ShownFile(report, finding));
    out += ",\"line\":" + std::to_string(finding.line);
    if (finding.column > 0) out += ",\"column\":" + std::to_string(finding.column);
    out += finding.severity == LintSeverity::Error ? ",\"severity\":\"error\""
                                                   : ",\"severity\":\"warning\"";
    out += ",\"message\":";
    AppendJsonString(out, finding.message);
    if (!finding.suggestion.empty()) {
      out += ",\"suggestion\":";
      AppendJsonString(out, finding.suggestion);
    }
    out += "}\n";
  }
  return out;
}

}  // namespace tsumugi
