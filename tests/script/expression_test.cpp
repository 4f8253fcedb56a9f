#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "base/messages.h"
#include "script/expression_evaluator.h"
#include "script/recording_error_sink.h"
#include "vars/variable_store.h"

namespace tsumugi {
namespace {

class ScriptEvaluatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Int("x", 5);
    Int("y", -3);
    Int("zero", 0);
    Int("max", INT_MAX);
    Int("min", INT_MIN);
    Int("a_1", 11);
    Int("\x95\xCF", 40);  // a double-byte name
    Int("\x83\x7C", 6);   // its trail byte is "|"
    Int("\x81\x5E", 7);   // its trail byte is "^"
    evaluator.Connect(&store, &errors);
  }
  void Int(const char* name, int32_t value) {
    store.DeclareInt(name);
    store.SetInt(name, value);
  }

  VariableStore store;
  RecordingErrorSink errors;
  ScriptEvaluator evaluator;
};

struct Case {
  const char* text;
  int32_t value;
};

TEST_F(ScriptEvaluatorTest, EvaluatesWellFormedExpressions) {
  const Case cases[] = {
      // Priorities and associativity.
      {"1+2*3", 7},
      {"(1+2)*3", 9},
      {"7%3+1", 3},  // "%" is looser than "+": 7 % 4
      {"1+7%3", 2},  // (1+7) % 3
      {"2*7%3", 2},  // "*" is tighter than "%"
      {"2^3^2", 64},
      {"2*3^2", 18},
      {"10-4-3", 3},
      {"100/10/5", 2},
      {"6|3%4", 3},  // "|" and "%" share a priority, left to right: (6|3) % 4
      {"1+2|4", 7},
      {"6&3", 2},
      {"((2))", 2},
      {"  \t1 +\r\n 2", 3},
      // Signs belong to the operand when an operand is expected.
      {"-5+2", -3},
      {"+5", 5},
      {"2*-3", -6},
      {"1--2", 3},
      {"-2^2", 4},
      {"-x", -5},
      {"-y", 3},
      // Literals.
      {"0x1F", 31},
      {"0X1f", 31},
      {"-0x10", -16},
      {"0x", 0},
      {"0xfg", 15},
      {"0x7FFFFFFF", INT_MAX},
      {"0xFFFFFFFF", INT_MAX},
      {"-0xFFFFFFFF", -INT_MAX},
      {"12ab", 12},
      {"007", 7},
      {"2147483647", INT_MAX},
      {"99999999999", INT_MAX},
      // Variables, including double-byte names whose trail byte equals an operator.
      {"x*y", -15},
      {"a_1+1", 12},
      {"\x95\xCF+2", 42},
      {"\x83\x7C|1", 7},
      {"\x81\x5E^2", 49},
      // "!", comparisons and logic: true is -1.
      {"!0", -1},
      {"!5", 0},
      {"!0+1", 0},
      {"1+!0", 0},
      {"!(x-5)", -1},
      {"3>2", -1},
      {"3<2", 0},
      {"2>=2", -1},
      {"3<=2", 0},
      {"x==5", -1},
      {"x!=5", 0},
      {"3>2 && 0", 0},
      {"3>2 && 7", -1},
      {"0 || 0", 0},
      {"0 || -4", -1},
      {"3 > 2 > 1", 0},  // (-1) > 1
      {"1+1==2 && 2*2==4", -1},
      // The expression ends at the first byte that is no part of one.
      {"7;rest", 7},
      {"5=3", 5},
      {"1+2\xB1+3", 3},  // half-width katakana ends it
      {"4]", 4},
      {"", 0},
      {"   ", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluator.Evaluate(c.text), c.value) << c.text;
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ScriptEvaluatorTest, ArithmeticWrapsAndNeverTraps) {
  const Case cases[] = {
      {"2147483647+1", INT_MIN},
      {"min-1", INT_MAX},
      {"65536*65536", 0},
      {"max*max", 1},
      {"-min", INT_MIN},
      {"min/-1", INT_MIN},
      {"min%-1", 0},
      {"5/0", 0},
      {"5%0", 0},
      {"x/zero+1", 1},
      {"-7/2", -3},  // truncated toward zero
      {"-7%3", -1},  // the sign of the left operand
      {"7%-3", 1},
      // "^" in floating point, truncated, saturating at the ends of the 32-bit range.
      {"2^10", 1024},
      {"2^0", 1},
      {"0^0", 1},
      {"2^-1", 0},
      {"-2^3", -8},
      {"-3^-1", 0},  // -0.33 truncates to 0
      {"2^30", 1073741824},
      {"2^31", INT_MAX},
      {"-2^31", INT_MIN},
      {"-2^33", INT_MIN},
      {"10^100", INT_MAX},
      {"0^-1", INT_MAX},  // infinity
      {"max^max", INT_MAX},
      {"min^max", INT_MIN},
      {"1^min", 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluator.Evaluate(c.text), c.value) << c.text;
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ScriptEvaluatorTest, UnknownNameReportsOnceAndReadsZero) {
  EXPECT_EQ(evaluator.Evaluate("x+nope*2"), 5);
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], msg::kUnknownVariable);

  errors.messages.clear();
  EXPECT_EQ(evaluator.Evaluate("-nope+nope2+1"), 1);
  EXPECT_EQ(errors.messages.size(), 2u);

  // Names are case-sensitive, and a literal's letters never make it a name.
  errors.messages.clear();
  EXPECT_EQ(evaluator.Evaluate("X"), 0);
  EXPECT_EQ(evaluator.Evaluate("1x"), 1);
  EXPECT_EQ(errors.messages.size(), 1u);
}

TEST_F(ScriptEvaluatorTest, UnconnectedEvaluatorReadsNamesAsZero) {
  ScriptEvaluator bare;
  EXPECT_EQ(bare.Evaluate("x+3"), 3);
}

// Malformed input has no defined value, but must end normally and leave nothing behind.
TEST_F(ScriptEvaluatorTest, MalformedExpressionsEndCleanly) {
  const Case cases[] = {
      {"(1+2", 3},  // an open parenthesis left over does nothing
      {"1+2)", 3},  // so does a close parenthesis without its partner
      {"((((1", 1},
      {"))))1", 1},
      {"()", 0},
      {"(", 0},
      {"*5", 0},  // a missing operand reads as 0
      {"5*", 0},
      {"5-", -5},
      {"!", -1},
      {"1 2", 2},  // two operands: the last one is on top
      {"1 2 +", 3},
      {"x (3)", 5},  // the parenthesis is converted first, x is popped last
      {"&&||", 0},
      // Faithful to the conversion: the second "!" pops the first before any operand arrives,
      // so "!!" behaves like a single "!".
      {"!!0", -1},
      {"!!5", 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluator.Evaluate(c.text), c.value) << c.text;
    EXPECT_EQ(evaluator.Evaluate("1+1"), 2) << "after " << c.text;
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ScriptEvaluatorTest, LongExpressionsAreCutAtThePostfixCapacity) {
  // "1+1+...": the postfix list takes the first 1 and then two entries per term; with one
  // slot kept for the end entry, 512 terms fit.
  std::string sum = "1";
  for (int i = 1; i < 3000; ++i) sum += "+1";
  EXPECT_EQ(evaluator.Evaluate(sum.c_str()), 512);

  std::string shortSum = "1";
  for (int i = 1; i < 500; ++i) shortSum += "+1";
  EXPECT_EQ(evaluator.Evaluate(shortSum.c_str()), 500);

  // Deep but reasonable nesting still works; absurd nesting ends without harm.
  std::string nested = std::string(1000, '(') + "7" + std::string(1000, ')');
  EXPECT_EQ(evaluator.Evaluate(nested.c_str()), 7);
  std::string absurd = std::string(100000, '(') + "7" + std::string(100000, ')');
  evaluator.Evaluate(absurd.c_str());
  std::string operators(100000, '*');
  evaluator.Evaluate(operators.c_str());
  std::string operands(100000, '1');
  for (size_t i = 1; i < operands.size(); i += 2) operands[i] = ' ';
  EXPECT_EQ(evaluator.Evaluate(operands.c_str()), 1);
  std::string digits(100000, '9');
  EXPECT_EQ(evaluator.Evaluate(digits.c_str()), INT_MAX);

  EXPECT_EQ(evaluator.Evaluate("2*3"), 6);
}

TEST(ExpressionEvaluatorTest, BaseOperandCountsOnlyDigitsOfItsToken) {
  ExpressionEvaluator evaluator;
  const Case cases[] = {
      {"12+3", 15},
      {"-4*2", -8},
      {"1a2+1", 13},        // letters belong to the token but not to the value
      {"abc+1", 1},         // a token without digits is 0
      {"_9", 9},            // "_" starts a token
      {"7\x81\x35", 7},     // a trail byte is never a digit (0x35 is "5")
      {"\x95\xCF\x33", 3},  // 0x33 is "3", after the pair
      {"99999999999", INT_MAX},
      {"0x10", 10},  // no hexadecimal here: the digits are 0, 1, 0
  };
  for (const Case& c : cases) {
    EXPECT_EQ(evaluator.Evaluate(c.text), c.value) << c.text;
  }
}

}  // namespace
}  // namespace tsumugi
