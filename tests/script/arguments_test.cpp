#include "script/arguments.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>
#include <vector>

#include "base/messages.h"
#include "script/expression_evaluator.h"
#include "script/recording_error_sink.h"
#include "vars/variable_store.h"

namespace tsumugi {
namespace {

std::string Text(const ByteString& s) { return std::string(s.view()); }

class ArgumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Int("x", 5);
    Int("i", 2);
    Int("a2", 9);
    Int("n", 7);
    Int("big", 1234);
    Int("neg", -7);
    Int("zero", 0);
    Int("min", INT_MIN);
    Str("s", "abc");
    Str("open", "[x");
    Str("close", "]");
    Str("op", "*");
    Str("name", "i");
    Str("empty", "");
    Str("\x95\xCF", "\x82\xA0");  // a double-byte name holding a double-byte text
    evaluator.Connect(&store, &errors);
  }
  void Int(const char* name, int32_t value) {
    store.DeclareInt(name);
    store.SetInt(name, value);
  }
  void Str(const char* name, const char* value) {
    store.DeclareString(name);
    store.SetString(name, value);
  }
  std::string Expand(const char* text) {
    ByteString s(text);
    ExpandVariableRefs(s, evaluator);
    return Text(s);
  }

  VariableStore store;
  RecordingErrorSink errors;
  ScriptEvaluator evaluator;
};

// A compiled line written with "~" for each argument separator.
ByteString Line(std::string text) {
  for (char& c : text) {
    if (c == '~') c = '\x02';
  }
  return ByteString(std::string_view(text));
}

std::vector<std::string> AllArguments(const char* text) {
  ByteString line = Line(text);
  std::vector<std::string> out;
  ByteString argument;
  while (!line.empty()) {
    NextArgument(argument, line);
    out.push_back(Text(argument));
  }
  NextArgument(argument, line);  // past the end: empty, and the line stays empty
  EXPECT_TRUE(argument.empty());
  EXPECT_TRUE(line.empty());
  return out;
}

TEST(NextArgumentTest, SplitsAtSeparatorsOutsideDoubleBytePairs) {
  using V = std::vector<std::string>;
  EXPECT_EQ(AllArguments(".pic~a~b"), (V{".pic", "a", "b"}));
  EXPECT_EQ(AllArguments("a~~c"), (V{"a", "", "c"}));
  // A trailing separator leaves nothing after it.
  EXPECT_EQ(AllArguments("a~b~"), (V{"a", "b"}));
  EXPECT_EQ(AllArguments(""), V{});
  // Real pairs whose trail bytes look like ASCII stay whole.
  EXPECT_EQ(AllArguments("\x95\x5C~\x83\x7C"), (V{"\x95\x5C", "\x83\x7C"}));
  // A damaged pair: the byte after a lead byte is taken with it even when it is 0x02.
  EXPECT_EQ(AllArguments("\x83~x~y"), (V{"\x83\x02x", "y"}));
  EXPECT_EQ(AllArguments("\xE0~~z"), (V{"\xE0\x02", "z"}));
  // A lead byte just before the end closes the line.
  EXPECT_EQ(AllArguments("ab\x83"), (V{"ab\x83"}));
}

TEST(NextArgumentTest, ConsumesTheLineFromTheFront) {
  ByteString line = Line(".let~x~=~1");
  ByteString argument;
  NextArgument(argument, line);
  EXPECT_EQ(Text(argument), ".let");
  EXPECT_EQ(Text(line), Text(Line("x~=~1")));
  EXPECT_EQ(line.c_str()[line.size()], 0);
}

TEST_F(ArgumentsTest, ExpandsReferences) {
  struct Case {
    const char* text;
    const char* expanded;
  };
  const Case cases[] = {
      {"[x]", "5"},
      {"v=[x], w=[s]!", "v=5, w=abc!"},
      {"[x+1]", "6"},
      {"[x*[i]]", "10"},
      {"[s][s]", "abcabc"},
      {"[empty]-", "-"},
      {"[\x95\xCF]", "\x82\xA0"},
      // Nested references resolve inside out.
      {"[a[i]]", "9"},
      {"[a[[name]]]", "9"},
      // Zero padding: the width is the number of bytes after the first "^".
      {"[n^000]", "007"},
      {"[n^ab]", "07"},
      {"[big^000]", "1234"},
      {"[big^]", "1234"},
      {"[zero^00]", "00"},
      {"[x+1^000]", "006"},
      {"[n^0^0]", "007"},
      {"[neg^000]", "-007"},
      {"[neg]", "-7"},
      {"[min^00000000000]", "-02147483648"},
      // Brackets that do not pair stay as they are; an empty reference is 0.
      {"a]b[", "a]b["},
      {"[x", "[x"},
      {"]", "]"},
      {"[]", "0"},
      {"[[x]", "[5"},
      {"[x]]", "5]"},
      {"a[b[x]c", "a[b5c"},
      // No escape protects a bracket.
      {"\\[x]", "\\5"},
      // A "[" brought in by a value pairs with a later "]"; a "]" brought in stays.
      {"[open]]", "5"},
      {"[close][x]", "]5"},
      // Trail bytes equal to "[" (0x815B) or "]" (0x815D) are no brackets.
      {"\x81\x5Bx]", "\x81\x5Bx]"},
      {"[x\x81\x5D", "[x\x81\x5D"},
      {"\x81\x5B[x]\x81\x5D", "\x81\x5B\x35\x81\x5D"},  // 0x35 is "5"
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Expand(c.text), c.expanded) << c.text;
  }
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ArgumentsTest, UnknownReferenceReportsOnceAndInsertsZero) {
  EXPECT_EQ(Expand("<[nope]>"), "<0>");
  ASSERT_EQ(errors.messages.size(), 1u);
  EXPECT_EQ(errors.messages[0], msg::kUnknownVariable);
}

TEST_F(ArgumentsTest, ManyReferencesInOneText) {
  std::string text;
  std::string expected;
  for (int k = 0; k < 2000; ++k) {
    text += "[s][x]";
    expected += "abc5";
  }
  EXPECT_EQ(Expand(text.c_str()), expected);
  // Each level turns "[5]" into "5".
  std::string opens(5000, '[');
  EXPECT_EQ(Expand((opens + "x" + std::string(5000, ']')).c_str()), "5");
}

TEST_F(ArgumentsTest, ReadersTakeArgumentsInOrder) {
  ByteString line = Line(".cmd~[x]~[x]~1+2*3~(1+2)*3~7%3+1~3>2 && 0~-x~~[s]");
  ByteString argument;
  ArgumentReader reader(line, argument, evaluator);
  EXPECT_EQ(Text(reader.Next()), ".cmd");
  EXPECT_EQ(Text(reader.Next()), "[x]");  // raw
  EXPECT_EQ(Text(reader.StringArgument()), "5");
  EXPECT_EQ(Text(argument), "5");  // the shared argument string holds it too
  EXPECT_EQ(reader.IntArgument(), 7);
  EXPECT_EQ(reader.IntArgument(), 9);
  EXPECT_EQ(reader.IntArgument(), 3);
  EXPECT_EQ(reader.IntArgument(), 0);
  EXPECT_EQ(reader.IntArgument(), -5);
  EXPECT_EQ(reader.IntArgument(), 0);  // empty
  EXPECT_EQ(Text(reader.StringArgument()), "abc");
  // Past the end: empty texts and zeros.
  EXPECT_EQ(Text(reader.StringArgument()), "");
  EXPECT_EQ(reader.IntArgument(), 0);
  EXPECT_EQ(reader.IntArgumentChain(), 0);
  EXPECT_TRUE(errors.messages.empty());
}

TEST_F(ArgumentsTest, ChainsApplyStrictlyLeftToRight) {
  struct Case {
    const char* line;
    int32_t value;
  };
  const Case cases[] = {
      {"2~+~3~*~4", 20},
      {"2~+~3*4", 14},
      {"10~-~4~/~2", 3},
      {"17~%~5", 2},
      {"2~^~10", 1024},
      {"[x]~[op]~[i]", 10},  // operator and operands expanded
      {"x~+~x", 10},
      {"5", 5},
      {"", 0},
      {"1~+~2~", 3},     // trailing separator
      {"5~+", 5},        // missing operand reads 0
      {"5~?~9~+~1", 6},  // an unknown operator drops its operand
      {"5~++~9", 5},
      {"7~/~0", 0},
      {"7~%~0", 0},
      {"2147483647~+~1", INT_MIN},
      {"min~/~-1", INT_MIN},
      {"min~%~-1", 0},
      {"min~-~1", INT_MAX},
      {"65536~*~65536", 0},
      {"2~^~31", INT_MAX},
  };
  for (const Case& c : cases) {
    ByteString line = Line(c.line);
    ByteString argument;
    ArgumentReader reader(line, argument, evaluator);
    EXPECT_EQ(reader.IntArgumentChain(), c.value) << c.line;
    EXPECT_TRUE(line.empty()) << c.line;
  }
  EXPECT_TRUE(errors.messages.empty());
}

}  // namespace
}  // namespace tsumugi
