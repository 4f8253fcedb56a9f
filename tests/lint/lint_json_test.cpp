// lint --format=json: one object a line for each finding, the keys an editor needs, strings
// escaped so that any message or path stays one valid JSON string.
#include <gtest/gtest.h>

#include <string>

#include "lint.h"
#include "lint/lint_game.h"

namespace tsumugi {
namespace {

using testing::RunTool;
using testing::TempGame;
using testing::ToolRun;

TEST(LintJson, OneObjectAFinding) {
  TempGame game;
  // The backslash of ev\on must come out doubled in the JSON. The second :a stands after two
  // blanks, which makes its column 3, counted from 1.
  game.Standard(".sub ev\\on\n.wat 1O00\n:a\n  :a\n");
  ToolRun run = RunTool({"lint", "--format=json", game.folder});
  std::string start = "{\"file\":\"" + game.folder + "/data/start.txt\",";
  EXPECT_EQ(run.out,
            start +
                "\"line\":1,\"severity\":\"error\",\"message\":\".sub target \\\"ev\\\\on\\\" does "
                "not exist (no scenario file \\\"ev\\\\on\\\"; did you mean "
                "\\\"ev\\\\one\\\"?)\",\"suggestion\":\"ev\\\\one\"}\n" +
                start +
                "\"line\":2,\"severity\":\"error\",\"message\":\"\\\"1O00\\\" is read as 1: only "
                "the digits before \\\"O\\\" count (did you mean 1000?)\",\"suggestion\":"
                "\"1000\"}\n" +
                start +
                "\"line\":4,\"column\":3,\"severity\":\"warning\",\"message\":\"label "
                "\\\":a\\\" is already defined on line 3; jumps go to this later "
                "definition\"}\n");
  EXPECT_EQ(run.status, 1);

  // Faults of the game as a whole belong to no scenario file, so "file" falls back to the game
  // folder and "line" is 0.
  TempGame empty;
  empty.File("readme.txt", "");
  EXPECT_EQ(RunTool({"lint", "--format=json", empty.folder}).out,
            "{\"file\":\"" + empty.folder +
                "\",\"line\":0,\"severity\":\"error\",\"message\":\"the scenario folder "
                "\\\"data\\\" does not exist\"}\n"
                "{\"file\":\"" +
                empty.folder +
                "\",\"line\":0,\"severity\":\"error\",\"message\":\"there is no scenario file "
                "\\\"start\\\", so the game cannot start\"}\n");
  // An unknown format gives status 2, distinct from status 1 for errors found in a game.
  EXPECT_EQ(RunTool({"lint", "--format=xml", empty.folder}).status, 2);
}

TEST(LintJson, StringsAreEscaped) {
  struct Case {
    std::string text;
    // Each byte that cannot be decoded becomes its own U+FFFD, so the cut pair E3 81 gives two and
    // the surrogate ED A0 80 gives three. The text holding a NUL is built with its length, 15,
    // since a plain literal would end at the NUL.
    std::string json;
  } cases[] = {
      {"plain ascii", "\"plain ascii\""},
      {"\"q\" \\ /", "\"\\\"q\\\" \\\\ /\""},
      {"tab\tline\nreturn\r", "\"tab\\tline\\nreturn\\r\""},
      {std::string("nul\0 bell\x07 del\x7f", 15), "\"nul\\u0000 bell\\u0007 del\\u007f\""},
      {"日本語 ｶﾅ €", "\"日本語 ｶﾅ €\""},
      {"bad \xff byte \xe3\x81 cut", "\"bad \xEF\xBF\xBD byte \xEF\xBF\xBD\xEF\xBF\xBD cut\""},
      {"\xed\xa0\x80 surrogate", "\"\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD surrogate\""},
  };
  for (const Case& c : cases) {
    LintReport report;
    report.gamePath = c.text;
    // With an empty file key the formatter writes gamePath as "file", so one report puts the same
    // text through both escaped places.
    report.findings.push_back({ByteString(), 0, LintSeverity::Warning, c.text});
    EXPECT_EQ(FormatLintJson(report),
              "{\"file\":" + c.json + ",\"line\":0,\"severity\":\"warning\",\"message\":" + c.json +
                  "}\n")
        << c.text;
  }
}

}  // namespace
}  // namespace tsumugi
