/*
 * Checks the parser for command signatures and then the command table that relies on it. Accepted
 * signatures are parsed and written back as text, which must equal the input, so a lost or misread
 * item shows up as a difference. Refused ones need only make the parser return false. The table
 * test parses the signature of each row and checks that lookups by word or by run state can have
 * just one answer.
 */
#include "script/command_signature.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <string_view>

#include "commands/command_table.h"

namespace tsumugi {
namespace {

// The parsed signature written back in the same grammar.
std::string Written(const CommandSignature& signature) {
  std::string out;
  for (const SignatureAlternative& alternative : signature.alternatives) {
    if (!out.empty()) out += " | ";
    std::string items;
    for (const SignatureItem& item : alternative) {
      if (!items.empty()) items += ' ';
      constexpr std::string_view kLetters = "nswvatfc";
      if (item.type == ArgumentType::Keyword) {
        items += item.word;
      } else if (item.type == ArgumentType::Rest) {
        items += "...";
      } else {
        // The type's numeric value is the index here, so the enumerators must keep the order of
        // these letters: value 0 gives "n", value 7 gives "c".
        items += kLetters[static_cast<size_t>(item.type)];
      }
      if (item.optional) items += '?';
    }
    out += items;
  }
  return out;
}

TEST(CommandSignature, ParsesWhatTheGrammarAllows) {
  for (std::string_view text :
       {"", "n", "n n s", "s v?", "v w a", "c", "f n n n", "stop | f n", "exit | delete | t",
        "add s t | delete | exec", "space size n n n | space pos n n | font ...", "offN n n s",
        "\\t n n | s ..."}) {
    CommandSignature signature;
    ASSERT_TRUE(ParseSignature(text, signature)) << text;
    EXPECT_EQ(Written(signature), text);
  }
}

TEST(CommandSignature, RefusesWhatItDoesNot) {
  // An alternative that starts with a plain type is refused unless it comes last: "n | s" fails,
  // while "stop | f n" parses.
  for (std::string_view text : {"n  n", " n", "n ", "| n", "n |", "n | | s", "x?", "add? n",
                                "... n", "n | s", "N", "n | stop | s"}) {
    CommandSignature signature;
    EXPECT_FALSE(ParseSignature(text, signature)) << text;
  }
}

TEST(CommandSignature, KeywordsMatchWholeWordsOrTheirBeginning) {
  CommandSignature signature;
  ASSERT_TRUE(ParseSignature("screen | offN", signature));
  const SignatureItem& screen = signature.alternatives[0][0];
  // The final "N" stands for any ending, even none: "off3" and "off" match, "of" does not.
  const SignatureItem& off = signature.alternatives[1][0];
  struct Case {
    std::string_view argument;
    bool screen;
    bool off;
  };
  for (const Case& c :
       {Case{"screen", true, false}, Case{"screens", false, false}, Case{"off3", false, true},
        Case{"off", false, true}, Case{"of", false, false}, Case{"", false, false}}) {
    EXPECT_EQ(screen.Matches(c.argument), c.screen) << c.argument;
    EXPECT_EQ(off.Matches(c.argument), c.off) << c.argument;
  }
}

TEST(CommandTable, EveryRowIsWellFormed) {
  std::set<std::pair<std::string_view, bool>> words;
  std::set<RunState> deferredStates;
  for (const CommandInfo& info : Commands()) {
    CommandSignature signature;
    EXPECT_TRUE(ParseSignature(info.signature, signature)) << info.word;
    // One row per word and place, so that each reader finds exactly one.
    if (info.InScenario()) {
      // The flag keeps the two places apart, so a word may appear once in scenarios and once in
      // the config.
      EXPECT_TRUE(words.insert({info.word, false}).second) << info.word;
    }
    if (info.InConfig()) {
      EXPECT_TRUE(words.insert({info.word, true}).second) << info.word;
      EXPECT_NE(info.handler, nullptr) << info.word;
    }
    if (info.kind == CommandKind::Deferred && info.handler) {
      EXPECT_TRUE(deferredStates.insert(info.runState).second) << info.word;
      // Addresses are compared, so the lookup must return the table's own row, not an equal copy.
      EXPECT_EQ(FindDeferredCommand(info.runState), &info) << info.word;
    }
  }
  EXPECT_EQ(FindDeferredCommand(RunState::Dispatch), nullptr);
  EXPECT_EQ(FindDeferredCommand(RunState::MovieStart), nullptr);
}

}  // namespace
}  // namespace tsumugi
