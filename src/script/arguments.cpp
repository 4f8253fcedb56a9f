#include "script/arguments.h"

#include <cstring>
#include <optional>
#include <vector>

#include "base/integer_arithmetic.h"
#include "base/messages.h"
#include "base/sjis.h"
#include "script/expression_evaluator.h"
#include "script/scenario_program.h"
#include "vars/variable_store.h"

namespace tsumugi {

namespace {

// Decimal digits of the value, its sign not counted (0 has one).
size_t DigitCount(int32_t value) {
  auto magnitude = static_cast<uint32_t>(value);
  if (value < 0) magnitude = 0u - magnitude;
  size_t digits = 1;
  while (magnitude >= 10) {
    magnitude /= 10;
    ++digits;
  }
  return digits;
}

// The text a reference stands for.
void ReferenceValue(const char* reference, size_t length, ScriptEvaluator& evaluator,
                    ByteString& scratch, ByteString& value) {
  scratch.AssignBytes(reference, length);
  if (const char* caret = FindFirstByte(scratch.c_str(), '^')) {
    // "[n^000]": the bytes after the first "^" only give the width, whatever they are.
    size_t before = static_cast<size_t>(caret - scratch.c_str());
    size_t width = scratch.size() - before - 1;
    scratch.Truncate(before);
    int32_t number = evaluator.Evaluate(scratch.c_str());
    size_t digits = DigitCount(number);
    value.Clear();
    // A negative value keeps its sign in front and the zeros between it and the digits
    // ("-007"), so the width means digits alike for both signs.
    if (number < 0) value.AppendByte('-');
    for (size_t i = digits; i < width; ++i) value.AppendByte('0');
    char text[16];
    auto magnitude = static_cast<uint32_t>(number);
    if (number < 0) magnitude = 0u - magnitude;
    size_t n = 0;
    do {
      text[n++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    while (n > 0) value.AppendByte(static_cast<uint8_t>(text[--n]));
    return;
  }
  // A string variable of that name first; otherwise the reference is an integer expression.
  if (VariableStore* variables = evaluator.Variables()) {
    if (std::optional<ByteString> text = variables->FindString(scratch)) {
      value = std::move(*text);
      return;
    }
  }
  value.AssignInt(evaluator.Evaluate(scratch.c_str()));
}

// The working room of ReplaceVariableRefs.
struct ExpansionBuffers {
  ByteString out;
  ByteString replacement;
  std::vector<size_t> opens;
  bool inUse = false;
};
constexpr size_t kKeptCapacity = size_t{64} << 10;

}  // namespace

void NextArgument(ByteString& argument, ByteString& currentLine) {
  const uint8_t* line = currentLine.bytes();
  const size_t size = currentLine.size();
  size_t i = 0;
  while (i < size && line[i] != 0) {
    if (line[i] == kArgumentSeparator) {
      argument.AssignBytes(currentLine.data(), i);
      currentLine.DropFront(i + 1);
      return;
    }
    if (IsLeadByte(line[i])) {
      // The trail byte is never a separator; a lead byte just before the end ends the line.
      if (i + 1 >= size || line[i + 1] == 0) {
        ++i;
        break;
      }
      i += 2;
    } else {
      ++i;
    }
  }
  argument.AssignBytes(currentLine.data(), i);
  currentLine.Clear();
}

bool ReplaceVariableRefs(ByteString& text,
                         const std::function<void(const char*, size_t, ByteString&)>& value) {
  // Most texts hold no reference at all: leave before setting anything up.
  if (FindFirstByte(text.c_str(), ']') == nullptr) return true;
  // Each "]" of the original text, found by one pass over it, pairs with the last "[" before it
  // in the text as expanded so far (values included), read as characters from the start. That
  // text is built once in `out`, with the open "[" positions on a stack, so every byte is read
  // a bounded number of times however deep the references nest.
  const char* source = text.c_str();
  const size_t size = text.size();
  // Lines are expanded one after another: the buffers of the last call serve the next. A value
  // that expands references itself gets buffers of its own.
  thread_local ExpansionBuffers kept;
  std::optional<ExpansionBuffers> own;
  ExpansionBuffers& buffers = kept.inUse ? own.emplace() : kept;
  buffers.inUse = true;
  ByteString& out = buffers.out;
  ByteString& replacement = buffers.replacement;
  std::vector<size_t>& opens = buffers.opens;
  out.Clear();
  opens.clear();
  struct Release {
    ExpansionBuffers& buffers;
    ~Release() {
      buffers.inUse = false;
      // A hostile line may have grown them a lot: that room is not kept.
      if (buffers.out.capacity() > kKeptCapacity) buffers.out = ByteString();
      if (buffers.replacement.capacity() > kKeptCapacity) buffers.replacement = ByteString();
    }
  } release{buffers};
  size_t parsed = 0;          // where the next character of `out` starts
  bool parseStopped = false;  // a 0x00 in `out` ends the search for "["
  size_t stopAt = 0;
  // Reads the characters of `out` up to its end, `next` being the byte that follows it.
  auto parseOut = [&](uint8_t next) {
    while (!parseStopped && parsed < out.size()) {
      uint8_t b = out[parsed];
      if (b == 0) {
        parseStopped = true;
        stopAt = parsed;
        break;
      }
      if (b == '[') opens.push_back(parsed);
      if (IsLeadByte(b)) {
        uint8_t trail = parsed + 1 < out.size() ? out[parsed + 1] : next;
        if (trail == 0) {
          parseStopped = true;
          stopAt = parsed;
          break;
        }
        parsed += 2;
      } else {
        parsed += 1;
      }
    }
  };
  size_t p = 0;  // the pass over the original text for "]"
  size_t copied = 0;
  for (;;) {
    const char* close = FindFirstByte(source + p, ']');
    if (close == nullptr) break;
    size_t closeAt = static_cast<size_t>(close - source);
    out.Append(source + copied, closeAt - copied);
    copied = closeAt + 1;
    p = closeAt + 1;
    parseOut(']');
    if (opens.empty()) {
      out.AppendByte(']');
      continue;
    }
    size_t openAt = opens.back();
    opens.pop_back();
    value(out.c_str() + openAt + 1, out.size() - openAt - 1, replacement);
    out.Truncate(openAt);
    if (openAt > kMaxExpandedLine || replacement.size() > kMaxExpandedLine - openAt) {
      text.Clear();
      return false;
    }
    out.Append(replacement);
    // The text from the "[" on is new: it is read again from there.
    parsed = openAt;
    if (parseStopped && stopAt >= openAt) parseStopped = false;
  }
  if (out.size() > kMaxExpandedLine || size - copied > kMaxExpandedLine - out.size()) {
    text.Clear();
    return false;
  }
  out.Append(source + copied, size - copied);
  text = std::move(out);  // `out` takes the old text's room, for the next call
  return true;
}

void ExpandVariableRefs(ByteString& text, ScriptEvaluator& evaluator) {
  if (FindFirstByte(text.c_str(), ']') == nullptr) return;
  thread_local ByteString scratch;  // a reference's text; reading its value expands nothing
  bool fits =
      ReplaceVariableRefs(text, [&](const char* reference, size_t length, ByteString& value) {
        ReferenceValue(reference, length, evaluator, scratch, value);
      });
  if (!fits && evaluator.Errors()) evaluator.Errors()->ReportScriptError(msg::kExpandedLineTooLong);
}

const ByteString& ArgumentReader::Next() {
  NextArgument(argument_, line_);
  return argument_;
}

const ByteString& ArgumentReader::StringArgument() {
  NextArgument(argument_, line_);
  ExpandVariableRefs(argument_, evaluator_);
  return argument_;
}

int32_t ArgumentReader::IntArgument() {
  StringArgument();
  if (argument_.empty()) return 0;
  return evaluator_.Evaluate(argument_.c_str());
}

int32_t ArgumentReader::IntArgumentChain() {
  int32_t result = IntArgument();
  while (!line_.empty()) {
    // The operator goes to its own string: reading the operand reuses the argument string.
    NextArgument(scratch_, line_);
    ExpandVariableRefs(scratch_, evaluator_);
    int32_t operand = IntArgument();
    if (scratch_.size() != 1) continue;
    switch (scratch_[0]) {
      case '+':
        result = WrapAdd(result, operand);
        break;
      case '-':
        result = WrapSub(result, operand);
        break;
      case '*':
        result = WrapMul(result, operand);
        break;
      case '/':
        result = SafeDivide(result, operand);
        break;
      case '%':
        result = SafeRemainder(result, operand);
        break;
      case '^':
        result = TruncatedPower(result, operand);
        break;
      default:
        break;  // any other word: the operand is read and dropped
    }
  }
  return result;
}

}  // namespace tsumugi
