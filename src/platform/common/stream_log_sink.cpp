/*
 * Writes log lines as UTF-8, each ended by a newline and flushed at once.
 */
#include "platform/common/stream_log_sink.h"

#include "base/text_encoding.h"

namespace tsumugi {

StreamLogSink::StreamLogSink(const std::string& path) {
  if (!path.empty() && path != "-") {
    out_ = std::fopen(path.c_str(), "w");
    // Stays false when the file cannot be opened; stderr is then used and never closed here.
    owned_ = out_ != nullptr;
  }
  if (!out_) out_ = stderr;
}

StreamLogSink::~StreamLogSink() {
  if (owned_) std::fclose(out_);
}

void StreamLogSink::Write(const ByteString& line) {
  std::string text = Cp932ToUtf8(line.view());
  if (text.empty() || text.back() != '\n') text += '\n';
  std::fwrite(text.data(), 1, text.size(), out_);
  std::fflush(out_);
}

}  // namespace tsumugi
