/*
 * Exercises VariableStore through its public calls: declaring, assigning, looking up by kind,
 * iterating, and reading system variables through an attached SystemVariableSource. Each test
 * builds its own store, so nothing carries over between them. Lookups return optionals: a declared
 * but unassigned variable reads as 0 or empty text, while a name the requested kind does not have
 * gives nullopt. Assignments answer with a bool instead.
 */
#include "vars/variable_store.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsumugi {
namespace {

// Every system variable answers with a value of its own, so a mix-up shows.
class FakeSystemSource : public SystemVariableSource {
 public:
  // These numbers follow the order of the ints array in SystemVariablesComeFromTheSource, which
  // expects entry i to read i + 1. Change both together.
  int32_t CurLine() override { return 1; }
  int32_t LastLine() override { return 2; }
  int32_t CursorX() override { return 3; }
  int32_t CursorY() override { return 4; }
  int32_t ClickX() override { return 5; }
  int32_t ClickY() override { return 6; }
  int32_t ClickBtn() override { return 7; }
  int32_t CurTextX() override { return 8; }
  int32_t CurTextY() override { return 9; }
  int32_t LastTextX() override { return 10; }
  int32_t LastTextY() override { return 11; }
  int32_t CurTextLine() override { return 12; }
  ByteString CurFile() override { return "start"; }
  ByteString LastFile() override { return "ev\\a01"; }
  // The literal is the text a\\b\Nc. It must come back with its backslashes untouched.
  ByteString CurText() override { return "a\\\\b\\Nc"; }
};

TEST(VariableStoreTest, DeclarationsRefuseNamesOfEitherKind) {
  VariableStore store;
  EXPECT_TRUE(store.DeclareInt("n"));
  EXPECT_TRUE(store.DeclareString("s"));
  EXPECT_FALSE(store.DeclareInt("n"));
  EXPECT_FALSE(store.DeclareString("n"));
  EXPECT_FALSE(store.DeclareInt("s"));
  EXPECT_FALSE(store.DeclareString("s"));
  // The refused declarations above left the first ones as they were: one entry of each kind, still
  // at its initial value.
  EXPECT_EQ(store.FindInt("n"), 0);
  EXPECT_EQ(store.FindString("s"), ByteString(""));
  EXPECT_EQ(store.Ints().size(), 1u);
  EXPECT_EQ(store.Strings().size(), 1u);

  EXPECT_EQ(store.KindOf("n"), VariableKind::Int);
  EXPECT_EQ(store.KindOf("s"), VariableKind::String);
  EXPECT_EQ(store.KindOf("N"), VariableKind::None);  // case matters
  // KindOf looks at declared variables, so a system name that nobody declared has no kind even
  // though FindInt answers it.
  EXPECT_EQ(store.KindOf("CurLine"), VariableKind::None);
}

TEST(VariableStoreTest, AssignmentsReachOnlyDeclaredNamesOfTheirKind) {
  VariableStore store;
  store.DeclareInt("n");
  store.DeclareString("s");
  EXPECT_TRUE(store.SetInt("n", -42));
  // Two double-byte Shift-JIS characters, which must be stored byte for byte.
  EXPECT_TRUE(store.SetString("s", "\x82\xA0\x82\xA2"));
  EXPECT_FALSE(store.SetInt("s", 1));
  EXPECT_FALSE(store.SetString("n", "x"));
  EXPECT_FALSE(store.SetInt("m", 1));
  EXPECT_FALSE(store.SetString("t", "x"));
  EXPECT_EQ(store.FindInt("n"), -42);
  EXPECT_EQ(store.FindString("s"), ByteString("\x82\xA0\x82\xA2"));
  // A lookup of the wrong kind gives nullopt; nothing is converted.
  EXPECT_EQ(store.FindInt("s"), std::nullopt);
  EXPECT_EQ(store.FindString("n"), std::nullopt);
  EXPECT_EQ(store.FindInt("m"), std::nullopt);
  EXPECT_EQ(store.KindOf("m"), VariableKind::None);
}

TEST(VariableStoreTest, NamesAreOrderedAsUnsignedBytes) {
  VariableStore store;
  for (const char* name : {"b", "\x82\xA0", "B", "a", "a0"}) store.DeclareInt(name);
  std::vector<std::string> names;
  for (const auto& [name, value] : store.Ints()) names.emplace_back(name.view());
  // Compared as signed chars, 0x82 would be negative and sort before "B". As unsigned bytes it
  // comes last, and "a" precedes the longer "a0".
  EXPECT_EQ(names, (std::vector<std::string>{"B", "a", "a0", "b", "\x82\xA0"}));
}

TEST(VariableStoreTest, SystemVariablesComeFromTheSource) {
  VariableStore store;
  FakeSystemSource source;
  store.SetSystemSource(&source);
  const char* ints[] = {"CurLine",  "LastLine",  "CursorX",   "CursorY",
                        "ClickX",   "ClickY",    "ClickBtn",  "CurTextX",
                        "CurTextY", "LastTextX", "LastTextY", "CurTextLine"};
  for (int i = 0; i < 12; ++i) EXPECT_EQ(store.FindInt(ints[i]), i + 1) << ints[i];
  EXPECT_EQ(store.FindString("CurFile"), ByteString("start"));
  EXPECT_EQ(store.FindString("LastFile"), ByteString("ev\\a01"));
  EXPECT_EQ(store.FindString("CurText"), ByteString("a\\\\b\\Nc"));
  // Each kind answers only for its own names.
  EXPECT_EQ(store.FindString("CurLine"), std::nullopt);
  EXPECT_EQ(store.FindInt("CurFile"), std::nullopt);
  // Near misses are ordinary names.
  EXPECT_EQ(store.FindInt("curline"), std::nullopt);
  EXPECT_EQ(store.FindInt("CurLine2"), std::nullopt);
  // A lone first letter and an empty name must not match a longer system name.
  EXPECT_EQ(store.FindInt("C"), std::nullopt);
  EXPECT_EQ(store.FindInt(""), std::nullopt);
}

TEST(VariableStoreTest, SystemNamesHideUserVariablesOfTheSameName) {
  VariableStore store;
  FakeSystemSource source;
  store.SetSystemSource(&source);
  // Declaring and assigning a system name succeeds; the read is what gets diverted, so 100 is
  // stored and 5 comes back.
  EXPECT_TRUE(store.DeclareInt("ClickX"));
  EXPECT_TRUE(store.SetInt("ClickX", 100));
  EXPECT_EQ(store.FindInt("ClickX"), 5);
  EXPECT_TRUE(store.DeclareString("CurFile"));
  EXPECT_TRUE(store.SetString("CurFile", "mine"));
  EXPECT_EQ(store.FindString("CurFile"), ByteString("start"));
  // A name that only begins like one is looked up normally.
  store.DeclareInt("Count");
  store.SetInt("Count", 3);
  EXPECT_EQ(store.FindInt("Count"), 3);
  store.DeclareString("Label");
  store.SetString("Label", "x");
  EXPECT_EQ(store.FindString("Label"), ByteString("x"));
}

TEST(VariableStoreTest, SystemVariablesWithoutSourceReadEmpty) {
  VariableStore store;
  // Without a source the name is still recognised: the answer is 0, not nullopt.
  EXPECT_EQ(store.FindInt("CurLine"), 0);
  EXPECT_EQ(store.FindInt("ClickBtn"), 0);
  EXPECT_EQ(store.FindString("CurFile"), ByteString(""));
  EXPECT_EQ(store.FindString("CurText"), ByteString(""));
}

}  // namespace
}  // namespace tsumugi
