// tsumugi-tool lint on small game folders made on the real file system: one with no fault at
// all, then one planted fault each, each of which must give exactly its one finding.
#include "lint.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "lint/lint_game.h"
#include "script/scenario_program.h"
#include "tool_commands.h"

namespace tsumugi {
namespace {

using testing::RunTool;
using testing::TempGame;
using testing::ToolRun;

// Runs on the demo in the source tree, whose path is joined at compile time from the macro and the
// literal. The count line is printed even when nothing is found, so a clean run still has output.
TEST(Lint, DemoGameHasNoFinding) {
  ToolRun run = RunTool({"lint", TSUMUGI_SOURCE_DIR "/games/demo"});
  EXPECT_EQ(run.out, "0 errors, 0 warnings\n");
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.status, 0);
}

// Every kind of line in ordinary use, written the way games write them: nothing to report.
TEST(Lint, CleanGameHasNoFinding) {
  // game.ini sends the scenario to one folder and the media to another, and this game has no data
  // folder. If lint ignored the two paths, it would find neither start nor the media files.
  TempGame game;
  game.File("game.ini", "[Scenario]\nPath=scenario\n[Data]\nPath=media\n");
  // File names here differ in case from the names looked up (Config.TXT, Start.txt, Hand.cur for
  // hand) and must still be found. The declarations feed the text below: name[2] declares numbered
  // names, so [name0] is a declared variable, and .only shows that a user command may have an
  // empty target.
  game.File("scenario/Config.TXT",
            "# 設定\n"
            ".int a n i flag[3] 体力\n"
            ".str s name[2]\n"
            ".scr 2\n"
            ".bgc #000000\n"
            ".cap \"テスト [s]\"\n"
            ".cur hand\n"
            ".def .call :sub a\n"
            ".def .ev ev\\one:top s\n"
            ".def .only \"\" a\n");
  // Several of these lines lie close to a reported fault. The last escape of the text line is \\3
  // in the script, an escaped backslash and a 3, not a call of the unset hook 3. A target or file
  // given as [s] is known only at run time and gives no finding. The number after ";" counts lines
  // from 0, so ev\one;2 is the third line of that file. The name packed is found as packed.dpa,
  // there being no packed.bmp.
  game.File("scenario/Start.txt",
            ".let a = 1 + n * 2\n"
            ".let s = \"こんにちは [a]\"\n"
            ".let flag[i] = [flag[n]] + 1\n"
            ".let name[i] = [name[n]]\n"
            ".let 体力 = 体力 - -1\n"
            "[s]と[name0]、[a^000]、[CurLine]行目、[CurFile]、[a+1]、[]、a]b[\n"
            ".wat [a]\n"
            ".wat 0x1F + 0XAB\n"
            ".rnd a _ 1 _ 6\n"
            ".cmp a [s] abc\n"
            ".now n _ hour\n"
            ".call 3\n"
            ".ev はい\n"
            ".only 5\n"
            ".def \\1 :hook\n"
            ".def \\2 ev\\one:top\n"
            ".def \\t 1 0\n"
            "\\1と\\2と\\\\3\n"
            ".pic screen BG 0 0 0 1 128 0 0 \"\" \"\"\n"
            ".pic off1 #ff0000\n"
            ".spr screen packed\n"
            ".pic screen off1\n"
            ".pic screen [s]\n"
            ".pic screen ev\\Face.bmp\n"
            ".mst Mark mark 2 4 0 500\n"
            ".mst delete\n"
            ".mid bgm 1\n"
            ".mid stop\n"
            ".mp3 song 1\n"
            ".avi movie 0 0 0\n"
            ".wav se 0\n"
            ".wav stop\n"
            ".cur show\n"
            ".txt font name \"ＭＳ ゴシック\"\n"
            ".txt font color usual #ffffff\n"
            ".txt space size 600 640 480\n"
            ".tpr screen 10 20 \"文字\"\n"
            ".tpr font align 1\n"
            ".slt add 一 :one\n"
            ".slt add 二 ev\\one:top\n"
            ".slt exec\n"
            ":one\n"
            ".lcl :back 1\n"
            ".rcl delete\n"
            ".cas a\n"
            ".== 1\n"
            ".wat 1\n"
            ".skp\n"
            ".< 3\n"
            ".== 5\n"
            ".wat 2\n"
            ".skp\n"
            ".els\n"
            ".cas n\n"
            ".== 0\n"
            ".skp\n"
            ".\n"
            ".skp\n"
            ".\n"
            ".sub ev\\one;2\n"
            ".jmp :back\n"
            "# a label ends the stretch a jump leaves behind\n"
            ":back\n"
            ".jmp [s]\n"
            ":hook\n"
            ".sub exit\n"
            ":sub\n"
            ".sub exit\n");
  // Line 3 follows a return, but ".sub ev\one;2" goes on there.
  game.File("scenario/ev/one.txt", ":top\n.sub exit\n.wat 1\n.sub exit\n");
  // Empty files are enough to satisfy the lookups, which ask whether a name exists and not what
  // the file holds.
  for (const char* media :
       {"media/bg.bmp", "media/Mark.BMP", "media/packed.dpa", "media/bgm.mid", "media/song.mp3",
        "media/movie.avi", "media/se.wav", "media/Hand.cur", "media/ev/face.bmp"}) {
    game.File(media, "");
  }
  EXPECT_EQ(game.Findings(), std::vector<std::string>());
}

// One row of the table: the texts to plant and the single finding they must give. Either text may
// be empty when the fault lies wholly in the other.
struct PlantedFault {
  const char* name;
  const char* start;
  const char* moreConfig;
  // The whole line as TempGame::Findings formats it, in UTF-8 and with the file named by its key.
  // Media messages list the names tried: "nothing" gives nothing.bmp, then nothing.dpa; bg.png
  // keeps its extension before bg.dpa is tried; .mp3 tries no .dpa.
  const char* finding;
};

// Rows rely on what TempGame::Standard writes: a, n, i, flag[3] and the string s are declared,
// ev\one has two lines, and packed exists only as packed.dpa. Line numbers in targets count from
// 0, which puts ev\one;2 just past the end, while messages count from 1. A swap of neighbouring
// letters is one edit, so :tpo is matched to :top, but the two-letter :tp gets no guess. The
// shared .call leads to :sub, a label that start lacks; this is reported only in the row that uses
// .call.
const PlantedFault kPlantedFaults[] = {
    // Targets of every kind.
    {"jmp to a missing label", ".jmp :nowhere\n", "",
     "start:1: error: .jmp target \":nowhere\" does not exist (no label \"nowhere\" in start)"},
    {"sub to a missing file", ".sub ev\\two\n", "",
     "start:1: error: .sub target \"ev\\two\" does not exist (no scenario file \"ev\\two\")"},
    {"sub past the last line", ".sub ev\\one;2\n", "",
     "start:1: error: .sub target \"ev\\one;2\" does not exist (ev\\one has only 2 lines)"},
    {"label in the wrong case", ".sub EV\\One:Top\n", "",
     "start:1: error: .sub target \"EV\\One:Top\" does not exist (no label \"Top\" in ev\\one; "
     "there is \":top\" on line 1)"},
    {"choice", ".slt add はい :yes\n.slt exec\n", "",
     "start:1: error: choice target \":yes\" does not exist (no label \"yes\" in start)"},
    {"click label", ".lcl :back 0\n", "",
     "start:1: error: .lcl target \":back\" does not exist (no label \"back\" in start)"},
    {"label one edit away", ".jmp :tpo\n:top\n", "",
     "start:1: error: .jmp target \":tpo\" does not exist (no label \"tpo\" in start; did you "
     "mean \":top\", on line 2?)"},
    {"label of another file one edit away", ".sub ev\\one:Tops\n", "",
     "start:1: error: .sub target \"ev\\one:Tops\" does not exist (no label \"Tops\" in ev\\one; "
     "did you mean \":top\", on line 1?)"},
    {"file one edit away", ".sub ev\\on\n", "",
     "start:1: error: .sub target \"ev\\on\" does not exist (no scenario file \"ev\\on\"; did "
     "you mean \"ev\\one\"?)"},
    {"line of a file one edit away", ".sub ev\\onee;1\n", "",
     "start:1: error: .sub target \"ev\\onee;1\" does not exist (no scenario file \"ev\\onee\"; "
     "did you mean \"ev\\one\"?)"},
    {"short names are guessed from case only", ".jmp :tp\n:top\n", "",
     "start:1: error: .jmp target \":tp\" does not exist (no label \"tp\" in start)"},
    {"label defined twice", ":a\n.wat 1\n:a\n.end\n", "",
     "start:3: warning: label \":a\" is already defined on line 1; jumps go to this later "
     "definition"},
    {"hook of this file", ".def \\1 :hook\nあ\\1い\n", "",
     "start:2: error: text escape \"\\1\" calls \":hook\" (set by .def on line 1 of start), which "
     "does not exist here (no label \"hook\" in start)"},
    {"hook in another file", ".def \\1 ev\\one:hook\n", "",
     "start:1: error: hook \\1 target \"ev\\one:hook\" does not exist (no label \"hook\" in "
     "ev\\one)"},
    {"user command called here", ".call 1\n", "",
     "start:1: error: user command .call target \":sub\" does not exist (no label \"sub\" in "
     "start)"},
    {"user command's own file", "", ".def .go ev\\one:nope\n",
     "config:4: error: user command .go target \"ev\\one:nope\" does not exist (no label \"nope\" "
     "in ev\\one)"},
    // Blocks.
    {"unclosed .cas", ".cas a\n.== 1\n.skp\n", "",
     "start:1: error: .cas block is not closed by a \".\" line"},
    {"case running into .els", ".cas a\n.== 1\n.wat 1\n.els\n.wat 2\n.skp\n.\n", "",
     "start:4: error: \".els\" is reached by running on from the line before, where it is an "
     "unknown command (end the case before it with .skp)"},
    {"lone \".\"", ".wat 1\n.\n", "",
     "start:2: error: \".\" outside a .cas block is an unknown command"},
    {".skp outside a block", ".skp\n", "",
     "start:1: error: .skp outside a .cas block (it skips to the next \".\" line)"},
    // Command words.
    {"unknown command", ".foo 1\n", "", "start:1: error: unknown command \".foo\""},
    {"capitals", ".Wat 1\n", "",
     "start:1: error: unknown command \".Wat\" (command words are case-sensitive: \".wat\")"},
    {"configuration command", ".int b\n", "",
     "start:1: error: unknown command \".int\" (it works only in the configuration script)"},
    {"case line without its blank", ".cas a\n.== 0\n.==1\n.skp\n.\n", "",
     "start:3: error: unknown command \".==1\" (a blank must follow \".==\")"},
    // Names.
    {"name in an expression", ".let a = a + b\n", "", "start:1: error: \"b\" is not declared"},
    {"name in a text reference", "[who]さん\n", "", "start:1: error: \"who\" is not declared"},
    {"string in an expression", ".wat s\n", "",
     "start:1: error: \"s\" is a string variable; an integer is needed here"},
    {"assignment", ".let 体力 = 1\n", "",
     "start:1: error: .let stores into \"体力\", which is not declared"},
    {"system variable assignment", ".let CurLine = 1\n", "",
     "start:1: error: .let stores into \"CurLine\", a system variable, which only the engine "
     "sets"},
    {"every argument of a command", ".tps 0 0 zz\n", "", "start:1: error: \"zz\" is not declared"},
    {"array assignment", ".let flags[n] = 1\n", "",
     "start:1: error: .let stores into \"flags[...]\", but no variable is declared for it"},
    {"array reference", ".wat [count[n]]\n", "",
     "start:1: error: no variable is declared for \"count[...]\" (no declared name is \"count\" "
     "and a number)"},
    // Numbers.
    {"letter O for a zero", ".wat 1O00\n", "",
     "start:1: error: \"1O00\" is read as 1: only the digits before \"O\" count (did you mean "
     "1000?)"},
    {"letter inside an expression", ".let a = 2 + 3x\n", "",
     "start:1: error: \"3x\" is read as 3: only the digits before \"x\" count"},
    {"letter of a hexadecimal number", ".wat 0x1G\n", "",
     "start:1: error: \"0x1G\" is read as 1: only the digits before \"G\" count"},
    {"letter in a reference", "[2l]\n", "",
     "start:1: error: \"2l\" is read as 2: only the digits before \"l\" count (did you mean "
     "21?)"},
    {"full-width digit", ".wat 1０\n", "",
     "start:1: error: \"1０\" is read as 1: only the digits before \"０\" count"},
    {"sign before a parenthesis", ".wat -(a)\n", "",
     "start:1: error: a sign must be followed by a number or a variable name (write 0-(...))"},
    {"parameter not declared", "", ".def .heal :heal hp\n",
     "config:4: error: .def parameter \"hp\" is not declared before this line, so the game does "
     "not start"},
    {"parameter declared too late", "", ".def .heal :heal hp\n.int hp\n",
     "config:4: error: .def parameter \"hp\" is not declared before this line, so the game does "
     "not start"},
    // Media files, each looked up as its command opens it.
    {".pic", ".pic screen nothing\n", "",
     "start:1: error: .pic file \"nothing\" does not exist (looked for \"data\\nothing.bmp\" or "
     "\"data\\nothing.dpa\")"},
    {".pic with an extension", ".pic screen bg.png\n", "",
     "start:1: error: .pic file \"bg.png\" does not exist (looked for \"data\\bg.png\" or "
     "\"data\\bg.dpa\")"},
    {".spr", ".spr off1 ev\\nothing\n", "",
     "start:1: error: .spr file \"ev\\nothing\" does not exist (looked for "
     "\"data\\ev\\nothing.bmp\" or \"data\\ev\\nothing.dpa\")"},
    {".mst", ".mst mark none 0 0 0 500\n", "",
     "start:1: error: .mst file \"none\" does not exist (looked for \"data\\none.bmp\" or "
     "\"data\\none.dpa\")"},
    {".mid", ".mid none 1\n", "",
     "start:1: error: .mid file \"none\" does not exist (looked for \"data\\none.mid\" or "
     "\"data\\none.dpa\")"},
    {".mp3", ".mp3 none 1\n", "",
     "start:1: error: .mp3 file \"none\" does not exist (looked for \"data\\none.mp3\")"},
    {".mp3 is never packed", ".mp3 packed 1\n", "",
     "start:1: error: .mp3 file \"packed\" does not exist (looked for \"data\\packed.mp3\")"},
    {".avi", ".avi none 0 0 0\n", "",
     "start:1: error: .avi file \"none\" does not exist (looked for \"data\\none.avi\")"},
    {".wav", ".wav none 0\n", "",
     "start:1: error: .wav file \"none\" does not exist (looked for \"data\\none.wav\")"},
    {".cur", ".cur none\n", "",
     "start:1: error: .cur file \"none\" does not exist (looked for \"data\\none.cur\")"},
    {".cur of the configuration", "", ".cur none\n",
     "config:4: error: .cur file \"none\" does not exist (looked for \"data\\none.cur\")"},
    {"destination", ".pic scren bg\n", "",
     "start:1: error: .pic destination \"scren\" is neither \"screen\" nor an offscreen (\"off\" "
     "and a number)"},
    // Lines that can never run.
    {"after .jmp", ".jmp :b\n.wat 1\n.wat 2\n:b\n", "",
     "start:2: warning: this line can never run (it follows .jmp on line 1 with no label "
     "between)"},
    {"after .end", ".end\nさようなら\n", "",
     "start:2: warning: this line can never run (it follows .end on line 1 with no label "
     "between)"},
    {"after .sub exit", ".end\n:s\n.sub exit\n.wat 1\n", "",
     "start:4: warning: this line can never run (it follows .sub exit on line 3 with no label "
     "between)"},
    {"before the first case", ".cas a\n.wat 1\n.els\n.skp\n.\n", "",
     "start:2: warning: this line can never run (the .cas on line 1 goes on at its case lines)"},
    // Legal lines that do nothing.
    {"unset hook", "あ\\2\n", "",
     "start:1: warning: text escape \"\\2\" calls hook 2, which no .def sets (it calls the start "
     "of this file)"},
    {".slt keyword", ".slt show\n", "",
     "start:1: warning: .slt \"show\" does nothing (add, delete or exec)"},
    {"case line alone", ".== 1\n", "",
     "start:1: warning: a case line outside a .cas block does nothing"},
    {"user command defined outside the configuration", ".def .x :y\n", "",
     "start:1: warning: .def \".x\" does nothing here: user commands are defined in the "
     "configuration script"},
    {"hook set in the configuration", "", ".def \\1 :hook\n",
     "config:4: warning: user command \"\\1\" can never be called: the text escapes' hooks are "
     "set by .def in scenario files"},
    {"declared twice", "", ".int a\n", "config:4: warning: \"a\" is declared twice"},
    {"text in the configuration", "", "こんにちは\n",
     "config:4: warning: text in the configuration script is never shown"},
};

class LintPlantedFault : public ::testing::TestWithParam<PlantedFault> {};

TEST_P(LintPlantedFault, GivesExactlyItsFinding) {
  const PlantedFault& fault = GetParam();
  TempGame game;
  game.Standard(fault.start, fault.moreConfig);
  // Comparing with a one-element list catches both a missed fault and a second finding set off by
  // the same text, so a new row has to be faultless in every other respect.
  EXPECT_EQ(game.Findings(), std::vector<std::string>{fault.finding});
}

INSTANTIATE_TEST_SUITE_P(Cases, LintPlantedFault, ::testing::ValuesIn(kPlantedFaults),
                         [](const ::testing::TestParamInfo<PlantedFault>& info) {
                           // gtest accepts only letters, digits and underscores in a test name and
                           // wants each name once. Other characters turn into underscores, and the
                           // index at the end keeps rows apart whose names become the same: the
                           // first row gives jmp_to_a_missing_label_0. Inserting a row shifts the
                           // numbers of those after it.
                           std::string name;
                           for (const char* p = info.param.name; *p; ++p) {
                             // isalnum is undefined for negative values other than EOF, and a
                             // plain char can be negative, hence the cast.
                             name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                           }
                           return name + "_" + std::to_string(info.index);
                         });

// A target whose line number is made at run time may land anywhere in its file, so nothing
// there is reported as unreachable; other files still are.
TEST(Lint, LineNumbersMadeAtRunTimeSilenceUnreachableLines) {
  TempGame game;
  // The value of n is known only when the game runs, so ev\one;[n] could be the third line of that
  // file as well as another.
  game.Standard(".jmp ev\\one;[n]\n");
  game.File("data/ev/one.txt", ":top\n.end\n.wat 1\n");
  // The same fault in a file that no run-time line number points into, which shows that the
  // silence covers one file and not the whole game.
  game.File("data/ev/two.txt", ".end\n.wat 1\n");
  EXPECT_EQ(game.Findings(),
            std::vector<std::string>{"ev\\two:2: warning: this line can never run (it follows "
                                     ".end on line 1 with no label between)"});
}

TEST(Lint, GameWithoutStartOrScenarioFolder) {
  TempGame game;
  game.File("data/config.txt", ".int a\n");
  EXPECT_EQ(game.Findings(),
            std::vector<std::string>{":0: error: there is no scenario file \"start\", so the game "
                                     "cannot start"});
  // Without the data folder both faults are reported: the missing folder does not hide the missing
  // start.
  TempGame empty;
  empty.File("readme.txt", "");
  EXPECT_EQ(empty.Findings(),
            (std::vector<std::string>{
                ":0: error: the scenario folder \"data\" does not exist",
                ":0: error: there is no scenario file \"start\", so the game cannot start"}));
}

// A game that ships its scenario precompiled is linted from the program file; its files are
// named by their keys, having no paths any more.
TEST(Lint, PrecompiledScenario) {
  TempGame game;
  ScenarioProgram program;
  std::string start = ".jmp :missing\n";
  // Compiled under the key "start", the name lint requires of the game's first file. The compiler
  // accepts the jump to a missing label, which leaves the fault for lint to find.
  program.CompileFile(ByteString("start"), reinterpret_cast<const uint8_t*>(start.data()),
                      start.size());
  ByteBuffer bytes;
  program.WriteCompiledFile(bytes);
  // Path names a file here and not a folder, so the scenario is read from the compiled program.
  // The game has no data folder and no configuration script, and neither is reported.
  game.File("game.ini", "[Scenario]\nPath=game.scn\n");
  game.File("game.scn", std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  LintReport report;
  std::string error;
  ASSERT_TRUE(LintGame(game.folder, report, error)) << error;
  // The text report ends with the count line, where singular and plural are chosen for each
  // number: "1 error, 0 warnings".
  EXPECT_EQ(FormatLintReport(report),
            "start:1: error: .jmp target \":missing\" does not exist (no label \"missing\" in "
            "start)\n1 error, 0 warnings\n");
}

// What an editor sees: paths as on disk, the Shift-JIS of the game as UTF-8, the count, and an
// exit status that tells errors from warnings.
TEST(Lint, CommandPrintsFindingsAndCount) {
  TempGame game;
  game.File("data/Start.TXT", ".let 体力 = 1\n.end\n.wat 1\n");
  ToolRun run = RunTool({"lint", game.folder});
  EXPECT_EQ(run.out, game.folder +
                         "/data/Start.TXT:1: error: .let stores into \"体力\", which is not "
                         "declared\n" +
                         game.folder +
                         "/data/Start.TXT:3: warning: this line can never run (it follows .end "
                         "on line 2 with no label between)\n"
                         "1 error, 1 warning\n");
  // One error is enough for status 1, with or without warnings beside it.
  EXPECT_EQ(run.status, 1);

  // Overwrites the same file and leaves only the unreachable line after .end.
  game.File("data/Start.TXT", ".end\n.wat 1\n");
  EXPECT_EQ(RunTool({"lint", game.folder}).status, 0);  // warnings only

  // Status 2 marks a run that could not lint at all: here no folder is named, and below the named
  // one does not exist. The second case also gives its reason on the error stream.
  EXPECT_EQ(RunTool({"lint"}).status, 2);
  ToolRun missing = RunTool({"lint", game.folder + "/nothing"});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("no such game folder"), std::string::npos);
}

}  // namespace
}  // namespace tsumugi
