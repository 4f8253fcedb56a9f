// The variable names a scenario line uses, checked against the declared variables without running
// anything. The value of a reference is unknown before the game runs: the expansion puts
// kUnknownValue in its place, and a name built with one (flag[i]) is accepted when some declared
// variable is its base followed by a number, which is how arrays are declared.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/byte_string.h"
#include "lint.h"
#include "script/expression_evaluator.h"
#include "vars/variable_store.h"

namespace tsumugi {

// 0xFF never begins a CP932 character, so this pair cannot come from a real scenario text; it is
// a lead byte to the expression reader, so it stays inside the operand it stands in.
inline constexpr std::string_view kUnknownValue = "\xFF\xFF";

bool HasUnknownValue(const ByteString& text);
// The text for a message: UTF-8, control bytes as \xHH, unknown values as "[...]".
std::string ShowText(std::string_view cp932);
inline std::string ShowText(const ByteString& text) { return ShowText(text.view()); }

class LintNameChecker {
 public:
  // Receives the findings about names, for the line being checked.
  class Sink {
   public:
    virtual ~Sink() = default;
    // `suggestion`: what the written text should be replaced by, or empty.
    virtual void Report(LintSeverity severity, std::string message, std::string suggestion) = 0;
    void Report(LintSeverity severity, std::string message) {
      Report(severity, std::move(message), std::string());
    }
  };

  // What an assignment would store into.
  enum class Target { None, Int, String, Unknown };

  LintNameChecker(VariableStore& vars, Sink& sink);

  // Starts a new line: each missing name is reported once a line.
  void BeginLine() { reported_.clear(); }
  // ExpandVariableRefs as the engine does it, each value replaced by kUnknownValue; reports
  // the names inside the references that no variable has.
  void ExpandReferences(ByteString& text);
  // Reports the names of an (expanded) integer expression that are no integer variable.
  void CheckExpression(const ByteString& text);
  // The kind of variable an (expanded) name argument assigns to.
  Target AssignmentTarget(const ByteString& name) const;

 private:
  class NameEvaluator : public ExpressionEvaluator {
   public:
    explicit NameEvaluator(LintNameChecker& checker) : checker_(checker) {}

   protected:
    size_t ReadOperand(const char* text, int32_t& value) override;

   private:
    LintNameChecker& checker_;
  };

  void CheckIntegerName(const ByteString& name, bool signOnly);
  // An operand token that begins with a digit: a number, which ends at its first non-digit.
  void CheckNumber(const uint8_t* token, size_t length);
  void CheckReference(ByteString& reference);
  // Whether a declared name is `base` followed by a digit.
  bool ArrayDeclared(std::string_view base, bool ints, bool strings) const;
  bool FirstReport(const ByteString& name);

  VariableStore& vars_;
  Sink& sink_;
  NameEvaluator evaluator_;
  ScriptEvaluator numbers_;  // connected to no variables: reads numbers as the engine does
  std::vector<ByteString> reported_;
  ByteString name_;
  ByteString scratch_;
};

}  // namespace tsumugi
