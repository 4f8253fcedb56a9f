// Integer expressions of the scenario language: infix to postfix with the operator table's
// priorities, then a stack evaluation in 32-bit wrap-around arithmetic.
#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "base/byte_string.h"

namespace tsumugi {

class VariableStore;

// A byte an operand token or variable name may hold besides double-byte pairs.
inline bool IsWordByte(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
// End of the operand token starting at `i` of a 0-terminated text: word bytes and double-byte
// pairs (a lead byte just before the terminator stands alone).
size_t OperandTokenEnd(const uint8_t* p, size_t i);

// Receives the script errors an evaluation reports (the interpreter shows them).
class ScriptErrorSink {
 public:
  virtual ~ScriptErrorSink() = default;
  virtual void ReportScriptError(const char* message) = 0;
};

class ExpressionEvaluator {
 public:
  static constexpr size_t kPostfixCapacity = 1024;

  ExpressionEvaluator();
  virtual ~ExpressionEvaluator() = default;

  // Evaluates the expression at the start of the 0-terminated text; the rest is ignored.
  int32_t Evaluate(const char* text);

 protected:
  // Reads one operand at `text`: stores its value and returns the bytes consumed (sign
  // included). The base form reads an optional sign and a decimal number.
  virtual size_t ReadOperand(const char* text, int32_t& value);

 private:
  struct Entry {
    int32_t kind;  // 0 operand, 1 operator, -1 end
    int32_t value;
  };
  void BuildPostfix(const char* text);
  // Appends a pending pair to the postfix list; false once the list is full.
  bool Emit(const std::pair<int32_t, int32_t>& pending);
  int32_t RunPostfix();
  int32_t Pop();

  std::vector<int32_t> stack_;
  std::vector<Entry> postfix_;
  std::vector<std::pair<int32_t, int32_t>> pending_;  // (value, priority)
};

// Reads literals and variable names, reporting names that are no variable.
class ScriptEvaluator : public ExpressionEvaluator {
 public:
  void Connect(VariableStore* variables, ScriptErrorSink* errors) {
    variables_ = variables;
    errors_ = errors;
  }
  VariableStore* Variables() const { return variables_; }
  ScriptErrorSink* Errors() const { return errors_; }

 protected:
  size_t ReadOperand(const char* text, int32_t& value) override;

 private:
  VariableStore* variables_ = nullptr;
  ScriptErrorSink* errors_ = nullptr;
  ByteString name_;  // reused for every variable look-up
};

}  // namespace tsumugi
