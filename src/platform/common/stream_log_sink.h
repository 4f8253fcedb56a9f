// A LogSink that writes each Shift-JIS line as UTF-8 to stderr or to a file.
#pragma once

#include <cstdio>
#include <string>

#include "platform/platform.h"

namespace tsumugi {

class StreamLogSink : public LogSink {
 public:
  // "-" or empty: stderr.
  explicit StreamLogSink(const std::string& path);
  ~StreamLogSink() override;
  void Write(const ByteString& line) override;

 private:
  FILE* out_ = nullptr;
  bool owned_ = false;
};

}  // namespace tsumugi
