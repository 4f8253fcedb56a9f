// A ScriptErrorSink that keeps every message it is given, for tests to inspect.
#pragma once

#include <string>
#include <vector>

#include "script/expression_evaluator.h"

namespace tsumugi {

class RecordingErrorSink : public ScriptErrorSink {
 public:
  void ReportScriptError(const char* message) override { messages.emplace_back(message); }
  std::vector<std::string> messages;
};

}  // namespace tsumugi
