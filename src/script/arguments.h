// The argument readers every command uses. Arguments are consumed from the front of the current
// line, separated by 0x02; each read leaves its text in the shared argument string.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "base/byte_string.h"

namespace tsumugi {

class ScriptEvaluator;

// The longest text a reference expansion may make: far beyond any real line, and the bound of
// every string value a scenario builds, since each comes from an expanded argument.
constexpr size_t kMaxExpandedLine = size_t{1} << 20;

// The next raw argument, without substitution.
void NextArgument(ByteString& argument, ByteString& currentLine);
// Replaces every bracketed variable reference in the text, innermost first. A text that would
// grow beyond kMaxExpandedLine becomes empty, with a script error.
void ExpandVariableRefs(ByteString& text, ScriptEvaluator& evaluator);
// The scan behind it: each "]" pairs with the last "[" before it (searched from the text's start),
// and `value` turns the reference between them into the text that replaces the brackets.
// False, the text emptied, when it would grow beyond kMaxExpandedLine.
bool ReplaceVariableRefs(
    ByteString& text,
    const std::function<void(const char* reference, size_t length, ByteString& value)>& value);

class ArgumentReader {
 public:
  ArgumentReader(ByteString& currentLine, ByteString& argument, ScriptEvaluator& evaluator)
      : line_(currentLine), argument_(argument), evaluator_(evaluator) {}

  // The raw next argument (also left in the argument string).
  const ByteString& Next();
  // Next, then variable references expanded.
  const ByteString& StringArgument();
  // StringArgument, then evaluated; missing or empty gives 0.
  int32_t IntArgument();
  // An integer followed by operator/operand pairs, applied strictly left to right.
  int32_t IntArgumentChain();

 private:
  ByteString& line_;
  ByteString& argument_;
  ScriptEvaluator& evaluator_;
  ByteString scratch_;
};

}  // namespace tsumugi
