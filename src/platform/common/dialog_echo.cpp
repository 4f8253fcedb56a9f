/*
 * Writes message and script error texts to stderr in UTF-8, one line for each call, by passing the
 * texts through a helper that converts them from CP932 and flattens their line breaks.
 */
#include "platform/common/dialog_echo.h"

#include <cstdio>
#include <string>

#include "base/text_encoding.h"

namespace tsumugi {

namespace {

// The text in UTF-8 with its line breaks written as "\n".
std::string OneLine(const ByteString& text) {
  std::string out;
  for (char c : Cp932ToUtf8(text.view())) {
    // CR LF becomes a single "\n", since the CR is dropped.
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

}  // namespace

void EchoMessage(const ByteString& text) {
  std::fprintf(stderr, "message: %s\n", OneLine(text).c_str());
}

void EchoScriptError(const ByteString& fileKey, int32_t line, const ByteString& message) {
  std::fprintf(stderr, "script error: FILE %s LINE %d: %s\n", OneLine(fileKey).c_str(), line,
               OneLine(message).c_str());
}

}  // namespace tsumugi
