/*
 * Evaluates an integer expression in two passes. The first reads tokens, holds operators back in
 * `pending_` until their operands are out, and writes a postfix list; the second runs that list on
 * a stack of numbers. Operands are read during the first pass through the virtual ReadOperand, so
 * variables are looked up and unknown names reported before any arithmetic is done. The lists are
 * members reused by every evaluation, so code reached from ReadOperand must not call Evaluate on
 * the same object.
 */
#include "script/expression_evaluator.h"

#include <algorithm>
#include <cstring>

#include "base/integer_arithmetic.h"
#include "base/messages.h"
#include "base/sjis.h"
#include "vars/variable_store.h"

namespace tsumugi {

namespace {

// Operator codes; 0 marks an operand.
enum : int32_t {
  kCloseParen = 1,
  kBitOr = 2,
  kBitAnd = 3,
  kRemainder = 4,
  kMinus = 5,
  kPlus = 6,
  kDivide = 7,
  kMultiply = 8,
  kPower = 9,
  kNot = 10,
  kOpenParen = 11,
  kLess = 12,
  kGreater = 13,
  kLogicalOr = 14,
  kLogicalAnd = 15,
  kLessEqual = 16,
  kGreaterEqual = 17,
  kNotEqual = 18,
  kEqual = 19,
};

// Above every operator, so a pending operand goes to the postfix list as soon as an operator or
// another operand follows it.
constexpr int32_t kOperandPriority = 9;
// As an incoming token, 10 outranks everything and pushes nothing out. Once pending it counts as
// 10 % 10 = 0, so only its ")" removes it before the end of the expression.
constexpr int32_t kOpenParenPriority = 10;
constexpr int32_t kMaxInt = 2147483647;

struct Token {
  int32_t code;
  int32_t priority;  // 0: not part of an expression, which ends it
  size_t length;
};

bool IsDigit(uint8_t c) { return c >= '0' && c <= '9'; }

int HexDigit(uint8_t c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Adds one digit to a magnitude that stops growing at the largest 32-bit signed value, the way
// the C library's number readers saturate.
uint32_t SaturatingAppend(uint32_t magnitude, uint32_t base, uint32_t digit) {
  // Computed in 64 bits, since the largest magnitude times 16 overflows 32. The cap applies before
  // the sign and to hexadecimal too: 0xFFFFFFFF gives 2147483647, and -2147483648 gives
  // -2147483647.
  uint64_t next = static_cast<uint64_t>(magnitude) * base + digit;
  return next > static_cast<uint64_t>(kMaxInt) ? static_cast<uint32_t>(kMaxInt)
                                               : static_cast<uint32_t>(next);
}

// Classifies the token at `p` without consuming it. A higher priority binds tighter. A single "="
// matches neither switch and gets priority 0, so "a=1" is evaluated as just "a".
Token ReadToken(const uint8_t* p) {
  // Two-byte tokens first; p[1] is read only when p[0] is not the terminator.
  switch (p[0]) {
    case '=':
      if (p[1] == '=') return {kEqual, 3, 2};
      break;
    case '!':
      if (p[1] == '=') return {kNotEqual, 3, 2};
      break;
    case '>':
      if (p[1] == '=') return {kGreaterEqual, 3, 2};
      break;
    case '<':
      if (p[1] == '=') return {kLessEqual, 3, 2};
      break;
    case '&':
      // "&&" and "||" share priority 2 and so group from the left: 1||0&&0 is (1||0)&&0, which is
      // 0.
      if (p[1] == '&') return {kLogicalAnd, 2, 2};
      break;
    case '|':
      if (p[1] == '|') return {kLogicalOr, 2, 2};
      break;
    default:
      break;
  }
  switch (p[0]) {
    case '>':
      return {kGreater, 3, 1};
    case '<':
      return {kLess, 3, 1};
    case '(':
      return {kOpenParen, kOpenParenPriority, 1};
    case '!':
      return {kNot, 8, 1};
    case '^':
      return {kPower, 7, 1};
    case '*':
      return {kMultiply, 6, 1};
    case '/':
      return {kDivide, 6, 1};
    case '+':
      return {kPlus, 5, 1};
    case '-':
      return {kMinus, 5, 1};
    // Looser than "+" and "-": 7%3+1 is 7 % 4.
    case '%':
      return {kRemainder, 4, 1};
    case '&':
      return {kBitAnd, 4, 1};
    case '|':
      return {kBitOr, 4, 1};
    case ')':
      return {kCloseParen, 1, 1};
    default:
      break;
  }
  // An operand's length stays 0 here because ReadOperand finds it.
  if (IsWordByte(p[0]) || IsLeadByte(p[0])) return {0, kOperandPriority, 0};
  return {0, 0, 0};
}

// True is -1, all bits set, so a comparison can serve as a mask: (1<2)&4 is 4. Adding comparisons
// counts downwards: (3>2)+(5>4) is -2.
int32_t Truth(bool b) { return b ? -1 : 0; }

int32_t ApplyBinary(int32_t code, int32_t l, int32_t r) {
  switch (code) {
    case kBitOr:
      return l | r;
    case kBitAnd:
      return l & r;
    case kRemainder:
      return SafeRemainder(l, r);
    case kMinus:
      return WrapSub(l, r);
    case kPlus:
      return WrapAdd(l, r);
    case kDivide:
      return SafeDivide(l, r);
    case kMultiply:
      return WrapMul(l, r);
    case kPower:
      return TruncatedPower(l, r);
    case kLess:
      return Truth(l < r);
    case kGreater:
      return Truth(l > r);
    // Both sides are already evaluated at this point, so there is no short circuit: an unknown
    // name on the right is reported even when the left side decides the result.
    case kLogicalOr:
      return Truth(l != 0 || r != 0);
    case kLogicalAnd:
      return Truth(l != 0 && r != 0);
    case kLessEqual:
      return Truth(l <= r);
    case kGreaterEqual:
      return Truth(l >= r);
    case kNotEqual:
      return Truth(l != r);
    case kEqual:
      return Truth(l == r);
    default:
      return 0;
  }
}

}  // namespace

size_t OperandTokenEnd(const uint8_t* p, size_t i) {
  for (;;) {
    uint8_t c = p[i];
    if (IsWordByte(c)) {
      ++i;
    } else if (IsLeadByte(c)) {
      ++i;
      if (p[i] != 0) ++i;
    } else {
      return i;
    }
  }
}

ExpressionEvaluator::ExpressionEvaluator() {
  stack_.reserve(256);
  postfix_.reserve(kPostfixCapacity);
  pending_.reserve(64);
}

int32_t ExpressionEvaluator::Evaluate(const char* text) {
  // Nothing from an earlier evaluation, however malformed, may leak into this one.
  stack_.clear();
  postfix_.clear();
  pending_.clear();
  if (text == nullptr) return 0;
  BuildPostfix(text);
  int32_t result = RunPostfix();
  stack_.clear();
  postfix_.clear();
  return result;
}

bool ExpressionEvaluator::Emit(const std::pair<int32_t, int32_t>& pending) {
  // The last slot is kept for the end entry.
  if (postfix_.size() >= kPostfixCapacity - 1) return false;
  // The kind comes from the priority, not the value: an operand 7 would otherwise look like
  // kDivide.
  postfix_.push_back({pending.second == kOperandPriority ? 0 : 1, pending.first});
  return true;
}

void ExpressionEvaluator::BuildPostfix(const char* text) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  const uint8_t* end = p + std::strlen(text);
  bool operandExpected = true;
  bool full = false;
  while (!full) {
    while (*p >= 0x01 && *p <= 0x20) ++p;
    Token token = ReadToken(p);
    if (token.priority == 0) break;
    // At the start, after an operator or after "(", a "+" or "-" belongs to the number: in 2*-3
    // the operand is -3. It therefore binds tighter than any operator.
    if (operandExpected && (token.code == kPlus || token.code == kMinus)) {
      token = {0, kOperandPriority, 0};  // a sign, read with the operand
    }
    if (!pending_.empty() && pending_.back().second == kOpenParenPriority &&
        token.code == kCloseParen) {
      // The rule below has already emitted everything above the "(", so the pair just vanishes.
      // `operandExpected` keeps the value left by the last operand, which makes the "-" in (5)-2 a
      // subtraction.
      pending_.pop_back();
      ++p;
      continue;
    }
    // Pending entries that bind at least as tightly go out first, one per turn, with the same
    // token read again each time. Equality makes operators group from the left: 8-3-2 emits 8 3 -
    // 2 - and gives 3. In 7%3+1 the "+" (5) does not push out the "%" (4), so the list is 7 3 1 +
    // %, which gives 3.
    if (!pending_.empty() && pending_.back().second % 10 >= token.priority) {
      if (!Emit(pending_.back())) {
        full = true;
      } else {
        pending_.pop_back();
      }
      continue;
    }
    // Every pending pair needs a postfix slot later (parentheses aside), so deeper nesting than
    // the list holds could never be evaluated: the expression is cut there too.
    if (pending_.size() >= kPostfixCapacity) break;
    if (token.priority == kOperandPriority) {
      int32_t value = 0;
      size_t n = ReadOperand(reinterpret_cast<const char*>(p), value);
      // An operand always takes at least its first byte, and never runs past the terminator.
      p += std::clamp<size_t>(n, 1, static_cast<size_t>(end - p));
      pending_.push_back({value, kOperandPriority});
      operandExpected = false;
    } else {
      pending_.push_back({token.code, token.priority});
      p += token.length;
      operandExpected = true;
    }
  }
  while (!pending_.empty() && Emit(pending_.back())) pending_.pop_back();
  pending_.clear();
  postfix_.push_back({-1, 0});
}

int32_t ExpressionEvaluator::Pop() {
  // An operator without its operands takes 0 for each missing one.
  if (stack_.empty()) return 0;
  int32_t value = stack_.back();
  stack_.pop_back();
  return value;
}

int32_t ExpressionEvaluator::RunPostfix() {
  for (const Entry& entry : postfix_) {
    if (entry.kind == -1) break;
    if (entry.kind == 0) {
      stack_.push_back(entry.value);
      continue;
    }
    switch (entry.value) {
      case kNot:
        stack_.push_back(Truth(Pop() == 0));
        break;
      case kOpenParen:
      case kCloseParen:
        break;  // unmatched parentheses reach the list and do nothing
      default: {
        // The right operand was pushed last. When only one value is there it becomes the right
        // one, so "5-" gives 0-5 = -5.
        int32_t right = Pop();
        int32_t left = Pop();
        stack_.push_back(ApplyBinary(entry.value, left, right));
        break;
      }
    }
  }
  // Adjacent operands without an operator leave several values, and the last one counts: "1 2"
  // gives 2.
  return stack_.empty() ? 0 : stack_.back();
}

size_t ExpressionEvaluator::ReadOperand(const char* text, int32_t& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  size_t i = 0;
  bool negative = false;
  if (p[0] == '+' || p[0] == '-') {
    negative = p[0] == '-';
    i = 1;
  }
  size_t end = OperandTokenEnd(p, i);
  uint32_t magnitude = 0;
  // Bytes that are not digits are skipped rather than ending the number, so "12ab3" reads as 123.
  for (; i < end; ++i) {
    if (IsLeadByte(p[i])) {
      ++i;  // a trail byte is never a digit of its own
    } else if (IsDigit(p[i])) {
      magnitude = SaturatingAppend(magnitude, 10, p[i] - '0');
    }
  }
  auto v = static_cast<int32_t>(magnitude);
  value = negative ? WrapNegate(v) : v;
  return end;
}

size_t ScriptEvaluator::ReadOperand(const char* text, int32_t& value) {
  const auto* p = reinterpret_cast<const uint8_t*>(text);
  size_t start = 0;
  bool negative = false;
  if (p[0] == '+' || p[0] == '-') {
    negative = p[0] == '-';
    start = 1;
  }
  size_t end = OperandTokenEnd(p, start);
  const uint8_t* token = p + start;
  size_t length = end - start;

  int32_t v = 0;
  if (length > 0 && IsDigit(token[0])) {
    uint32_t magnitude = 0;
    if (length >= 2 && token[0] == '0' && (token[1] == 'x' || token[1] == 'X')) {
      // Hexadecimal digits are word bytes, so this stays inside the token.
      for (size_t i = 2; HexDigit(token[i]) >= 0; ++i) {
        magnitude = SaturatingAppend(magnitude, 16, static_cast<uint32_t>(HexDigit(token[i])));
      }
    } else {
      // Digits stop at the first other byte, yet the whole token is consumed: "12ab+1" is 13.
      for (size_t i = 0; IsDigit(token[i]); ++i) {
        magnitude = SaturatingAppend(magnitude, 10, token[i] - '0');
      }
    }
    v = static_cast<int32_t>(magnitude);
  } else {
    // The name is looked up without its sign, which is applied to the value afterwards. A name
    // that is not found counts as 0 and the evaluation goes on.
    name_.AssignBytes(reinterpret_cast<const char*>(token), length);
    std::optional<int32_t> found;
    if (variables_ != nullptr) found = variables_->FindInt(name_);
    if (found) {
      v = *found;
    } else if (errors_ != nullptr) {
      errors_->ReportScriptError(msg::kUnknownVariable);
    }
  }
  value = negative ? WrapNegate(v) : v;
  return end;
}

}  // namespace tsumugi
