// Labels defined twice, labels nothing names (--unused), and the replacements lint suggests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lint.h"
#include "lint/lint_game.h"

namespace tsumugi {
namespace {

using testing::TempGame;

// Later definitions each name the first, and say which one jumps reach.
TEST(LintLabels, EachLaterDefinitionNamesTheFirst) {
  TempGame game;
  game.Standard(".jmp :a\n:a\n:a\n  :a\n.end\n");
  EXPECT_EQ(game.Findings(),
            (std::vector<std::string>{
                "start:3: warning: label \":a\" is already defined on line 2; jumps go to the last "
                "definition, on line 4",
                "start:4: warning: label \":a\" is already defined on line 2; jumps go to this "
                "later definition"}));
}

struct UnusedCase {
  const char* name;
  const char* start;
  // In the order lint reports them, ch1 before start, since the lists are compared element by
  // element.
  std::vector<std::string> findings;
};

// The second file ch1 has the labels :go and :other.
const UnusedCase kUnusedCases[] = {
    {"named by every kind of target",
     ".jmp :a\n:a\n.sub ch1:go\n.slt add x ch1:other\n.slt exec\n",
     {}},
    {"unnamed",
     ".end\n:spare\n.sub ch1:go\n.end\n",
     {"ch1:2: warning: no target names label \":other\"",
      "start:2: warning: no target names label \":spare\""}},
    {"a file part built at run time",
     ".sub ch[n]:go\n.end\n:spare\n.end\n",
     {"ch1:2: warning: no target names label \":other\"",
      "start:3: warning: no target names label \":spare\""}},
    {"a label built at run time in this file",
     ".jmp :s[s]\n:spare\n.end\n:other\n.end\n",
     {"ch1:1: warning: no target names label \":go\"",
      "ch1:2: warning: no target names label \":other\"",
      "start:4: warning: no target names label \":other\""}},
    {"a whole target built at run time", ".jmp [s]\n:spare\n.end\n", {}},
    {"a line number is no label",
     ".jmp ch1;1\n",
     {"ch1:1: warning: no target names label \":go\"",
      "ch1:2: warning: no target names label \":other\""}},
};

class LintUnusedLabels : public ::testing::TestWithParam<UnusedCase> {};

// A target built at run time counts for the labels it could still name: ch[n]:go covers :go in
// ch1, :s[s] covers :spare but not :other, which lacks the fixed s, and [s] alone covers all of
// them here.
TEST_P(LintUnusedLabels, WarnsOnlyWhenAsked) {
  TempGame game;
  game.File("data/config.txt", testing::kConfig);
  game.File("data/start.txt", GetParam().start);
  game.File("data/ch1.txt", ":go\n:other\n.sub exit\n");
  LintOptions unused;
  unused.unusedLabels = true;
  EXPECT_EQ(game.Findings(unused), GetParam().findings);
  // The same game must be silent with default options, so a start text may hold no other fault.
  EXPECT_EQ(game.Findings(), std::vector<std::string>());
}

INSTANTIATE_TEST_SUITE_P(Cases, LintUnusedLabels, ::testing::ValuesIn(kUnusedCases),
                         [](const ::testing::TestParamInfo<UnusedCase>& info) {
                           // gtest allows only letters, digits and underscores in a test name, and
                           // the case names contain blanks, so the index is used.
                           return "case_" + std::to_string(info.index);
                         });

struct SuggestionCase {
  const char* start;
  const char* suggestion;  // UTF-8
  // Counted from 1, with 0 for a finding that has no column. The tab and the blank before the last
  // :a count as one each, giving 3.
  int32_t column;
};

// Only the faulty part is replaced: EV\One:Top keeps its file part as typed and corrects the
// label, and ev\onee;1 keeps its line number. For 1x there is no suggestion.
TEST(LintLabels, FindingsCarryTheirReplacementAndColumn) {
  const SuggestionCase cases[] = {
      {".jmp :tpo\n:top\n", ":top", 0},
      {".sub EV\\One:Top\n", "EV\\One:top", 0},
      {".sub ev\\on\n", "ev\\one", 0},
      {".sub ev\\on:top\n", "ev\\one:top", 0},
      {".sub ev\\onee;1\n", "ev\\one;1", 0},
      {".slt add はい :ｔop\n.slt exec\n:top\n", ":top", 0},  // a character is one edit
      {".wat 1O00\n", "1000", 0},
      {".wat 1x\n", "", 0},
      {":a\n.wat 1\n\t :a\n", "", 3},
  };
  for (const SuggestionCase& c : cases) {
    TempGame game;
    game.Standard(c.start);
    LintReport report;
    std::string error;
    ASSERT_TRUE(LintGame(game.folder, report, error)) << error;
    // This has to end the test on a mismatch, because the next lines index findings[0].
    ASSERT_EQ(report.findings.size(), 1u) << c.start;
    EXPECT_EQ(report.findings[0].suggestion, c.suggestion) << c.start;
    EXPECT_EQ(report.findings[0].column, c.column) << c.start;
  }
}

}  // namespace
}  // namespace tsumugi
