/*
 * Checks the variable names and numbers in script arguments without running the script.
 * ExpandReferences checks each bracketed reference and puts kUnknownValue in its place, since its
 * value is known only at run time; the other checks then accept any text that the marker could
 * stand for. Expressions go through the evaluator, which calls back into the checker for each
 * operand. Every report first passes FirstReport, so one name is reported once per checker. The
 * scratch_ and name_ buffers are shared between calls, so a checker serves one thread at a time.
 */
#include "lint_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/sjis.h"
#include "base/text_encoding.h"
#include "script/arguments.h"

namespace tsumugi {

namespace {

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

// For "flag" followed by an unknown value this gives "flag"; without one, the whole name.
std::string_view BeforeUnknownValue(const ByteString& name) {
  return name.view().substr(0, name.view().find(kUnknownValue));
}

std::string Quoted(std::string_view cp932) { return "\"" + ShowText(cp932) + "\""; }

}  // namespace

bool HasUnknownValue(const ByteString& text) {
  return text.view().find(kUnknownValue) != std::string_view::npos;
}

std::string ShowText(std::string_view cp932) {
  std::string marked;
  marked.reserve(cp932.size());
  for (size_t i = 0; i < cp932.size(); ++i) {
    if (cp932.substr(i, kUnknownValue.size()) == kUnknownValue) {
      // The marker is stepped over as two bytes: one here and one by the loop.
      marked += "[...]";
      ++i;
      continue;
    }
    marked += cp932[i];
    // A double-byte pair is copied whole, so that its second byte is never taken for the start of
    // a marker.
    if (IsLeadByte(cp932[i]) && i + 1 < cp932.size()) marked += cp932[++i];
  }
  return Cp932ToOneLineUtf8(marked);
}

LintNameChecker::LintNameChecker(VariableStore& vars, Sink& sink)
    : vars_(vars), sink_(sink), evaluator_(*this) {}

void LintNameChecker::ExpandReferences(ByteString& text) {
  if (!std::memchr(text.data(), ']', text.size())) return;  // the common case, found fast
  ReplaceVariableRefs(text, [this](const char* reference, size_t length, ByteString& value) {
    // Copied because CheckReference may truncate its argument. In [name[i]], "i" is checked first,
    // and the outer reference then arrives with the marker in place of [i].
    scratch_.AssignBytes(reference, length);
    CheckReference(scratch_);
    value.AssignBytes(kUnknownValue.data(), kUnknownValue.size());
  });
}

void LintNameChecker::CheckReference(ByteString& reference) {
  if (const char* caret = FindFirstByte(reference.c_str(), '^')) {
    // [n^00]: only the part before the "^" is a value.
    reference.Truncate(static_cast<size_t>(caret - reference.c_str()));
    CheckExpression(reference);
    return;
  }
  if (!HasUnknownValue(reference)) {
    // A string variable first, as the engine looks; otherwise an integer expression. (The map
    // is asked directly so that no value is copied; system names all begin with C or L.)
    if (vars_.Strings().count(reference)) return;
    if ((reference[0] == 'C' || reference[0] == 'L') && vars_.FindString(reference)) return;
    CheckExpression(reference);
    return;
  }
  // A name built from a reference, such as [name[i]]: either kind of array will do.
  size_t end = OperandTokenEnd(reference.bytes(), 0);
  // A single token that does not start with a digit is a name; anything else is checked as an
  // expression below.
  if (end == reference.size() && !IsDigit(reference[0])) {
    std::string_view base = BeforeUnknownValue(reference);
    // FirstReport also records the name, so it is asked last, when all other conditions for a
    // report hold.
    if (!base.empty() && !ArrayDeclared(base, true, true) && FirstReport(reference)) {
      sink_.Report(LintSeverity::Error, "no variable is declared for " + Quoted(reference.view()) +
                                            " (no declared name is " + Quoted(base) +
                                            " and a number)");
    }
    return;
  }
  CheckExpression(reference);
}

void LintNameChecker::CheckExpression(const ByteString& text) {
  // Most integer arguments are a single number or name: read as the evaluator would read its one
  // operand, without building the expression.
  const uint8_t* p = text.bytes();
  size_t start = (p[0] == '+' || p[0] == '-') ? 1 : 0;
  size_t end = OperandTokenEnd(p, start);
  if (end == text.size()) {
    if (end > start && IsDigit(p[start])) {
      CheckNumber(p + start, end - start);
      return;
    }
    name_.AssignBytes(text.data() + start, end - start);
    CheckIntegerName(name_, start == 1);
    return;
  }
  // The result is dropped: the call is made for the operands, which come back through ReadOperand.
  evaluator_.Evaluate(text.c_str());
}

// Checks one operand and returns the offset just past it, where the evaluator reads on. Its value
// is given as 0, since the checks look at names and not at values.
size_t LintNameChecker::NameEvaluator::ReadOperand(const char* text, int32_t& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  size_t start = (p[0] == '+' || p[0] == '-') ? 1 : 0;
  size_t end = OperandTokenEnd(p, start);
  value = 0;
  if (end > start && IsDigit(p[start])) {  // a number
    checker_.CheckNumber(p + start, end - start);
    return end;
  }
  checker_.name_.AssignBytes(text + start, end - start);
  checker_.CheckIntegerName(checker_.name_, start == 1);
  return end;
}

void LintNameChecker::CheckNumber(const uint8_t* token, size_t length) {
  std::string_view text(reinterpret_cast<const char*>(token), length);
  size_t digits = 0;
  // A bare "0x" is too short for this branch; it is read as decimal and stops at the "x".
  if (length > 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
    digits = 2;
    auto hex = [](uint8_t c) {
      return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    };
    while (digits < length && hex(token[digits])) ++digits;
  } else {
    while (digits < length && IsDigit(token[digits])) ++digits;
  }
  // A token with an unknown value in it may turn out to be a whole number at run time, so it is
  // not judged.
  if (digits == length || text.find(kUnknownValue) != std::string_view::npos) return;
  name_.AssignBytes(text.data(), text.size());
  if (!FirstReport(name_)) return;
  // Letters that look like digits: what the author surely meant.
  std::string meant(text);
  // For "1O0", digits stops at 1 and meant becomes "100". For "12ab" other letters remain, so
  // meant is cleared and nothing is suggested.
  for (char& c : meant) {
    if (c == 'O' || c == 'o') c = '0';
    if (c == 'l' || c == 'I') c = '1';
  }
  bool lookalikes = std::all_of(meant.begin(), meant.end(),
                                [](char c) { return IsDigit(static_cast<uint8_t>(c)); });
  if (!lookalikes) meant.clear();
  // The character that stops the number is quoted whole, with both bytes if it is a double-byte
  // one.
  std::string message = Quoted(text) + " is read as " +
                        std::to_string(numbers_.Evaluate(name_.c_str())) +
                        ": only the digits before " +
                        Quoted(text.substr(digits, IsLeadByte(token[digits]) ? 2 : 1)) + " count";
  if (!meant.empty()) message += " (did you mean " + meant + "?)";
  // The corrected number also goes along as the finding's suggestion; it is moved only now, after
  // the message has used it.
  sink_.Report(LintSeverity::Error, std::move(message), std::move(meant));
}

void LintNameChecker::CheckIntegerName(const ByteString& name, bool afterSign) {
  if (name.empty()) {
    // "-(1)": the sign is read as part of an operand whose name is empty.
    if (afterSign && FirstReport(name)) {
      sink_.Report(LintSeverity::Error,
                   "a sign must be followed by a number or a variable name (write 0-(...))");
    }
    return;
  }
  if (HasUnknownValue(name)) {
    std::string_view base = BeforeUnknownValue(name);
    // With nothing before the unknown value, any name is possible, so nothing is reported.
    if (base.empty() || ArrayDeclared(base, true, false) || !FirstReport(name)) return;
    if (ArrayDeclared(base, false, true)) {
      sink_.Report(LintSeverity::Error,
                   Quoted(name.view()) + " names string variables; an integer is needed here");
    } else {
      sink_.Report(LintSeverity::Error, "no integer variable is declared for " +
                                            Quoted(name.view()) + " (no declared name is " +
                                            Quoted(base) + " and a number)");
    }
    return;
  }
  if (vars_.FindInt(name) || !FirstReport(name)) return;
  if (vars_.FindString(name)) {
    sink_.Report(LintSeverity::Error,
                 Quoted(name.view()) + " is a string variable; an integer is needed here");
  } else {
    sink_.Report(LintSeverity::Error, Quoted(name.view()) + " is not declared");
  }
}

// Tells which kind of variable an assignment to this name would reach. Unknown means that it
// cannot be settled before run time: the name starts with an unknown value, or both kinds have
// numbered names with this base.
LintNameChecker::Target LintNameChecker::AssignmentTarget(const ByteString& name) const {
  if (!HasUnknownValue(name)) {
    switch (vars_.KindOf(name)) {
      case VariableKind::Int:
        return Target::Int;
      case VariableKind::String:
        return Target::String;
      case VariableKind::None:
        return Target::None;
    }
  }
  std::string_view base = BeforeUnknownValue(name);
  if (base.empty()) return Target::Unknown;
  bool ints = ArrayDeclared(base, true, false);
  bool strings = ArrayDeclared(base, false, true);
  if (ints && strings) return Target::Unknown;
  if (ints) return Target::Int;
  if (strings) return Target::String;
  return Target::None;
}

// For the base "flag", the search starts at "flag0". If "flag3" is declared, it or another
// numbered name is the first key found; if only "flags" is, the "s" is no digit and the answer is
// no. One look-up in each map is therefore enough.
bool LintNameChecker::ArrayDeclared(std::string_view base, bool ints, bool strings) const {
  std::string first(base);
  first += '0';
  // Names of base and a digit lie together between base"0" and base":" in byte order.
  auto fits = [&](const auto& map) {
    auto it = map.lower_bound(std::string_view(first));
    if (it == map.end()) return false;
    std::string_view key = it->first.view();
    return key.size() > base.size() && key.substr(0, base.size()) == base &&
           IsDigit(static_cast<uint8_t>(key[base.size()]));
  };
  return (ints && fits(vars_.Ints())) || (strings && fits(vars_.Strings()));
}

// Asks and records in one step: a second call with the same name returns false, whichever check
// makes it.
bool LintNameChecker::FirstReport(const ByteString& name) {
  for (const ByteString& done : reported_) {
    if (done == name) return false;
  }
  reported_.push_back(name);
  return true;
}

}  // namespace tsumugi
