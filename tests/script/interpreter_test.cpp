// Scenarios played in memory on the headless backend: control flow, user commands, variable
// commands and their messages.
#include <gtest/gtest.h>

#include "support/game_harness.h"

namespace tsumugi {
namespace {

using testing::GameHarness;

// One scenario to play: config, start script and an optional second file, then the variable to
// read after the run with its expected value, and the reports the run must leave.
struct FlowCase {
  const char* name;
  const char* config;
  const char* start;
  const char* other;  // file "other.txt", may be null
  const char* variable;
  // A case checks a single integer, so scripts that need two results fold them into one. In
  // cas_comparison_words both halves end at 2, and x * 10 + y gives 22; a wrong digit tells which
  // half failed.
  int32_t want;
  // An empty list is a claim too: the scenario must play without a single report.
  std::vector<std::string> reports;
};

class ControlFlow : public ::testing::TestWithParam<FlowCase> {};

// The exit code must be 0 for all cases, including those that expect script errors: an error met
// while playing is reported but does not make Run fail. Start-up failures, where Run gives 1, have
// their own tests below.
TEST_P(ControlFlow, Plays) {
  const FlowCase& c = GetParam();
  // A new harness for each case, so that no variable, file or report carries over from the case
  // before.
  GameHarness game;
  game.Scenario("config.txt", c.config);
  game.Scenario("start.txt", c.start);
  // A null entry leaves the file out altogether, which is not the same as adding an empty one that
  // could still be jumped to.
  if (c.other) game.Scenario("other.txt", c.other);
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(game.Int(c.variable), c.want);
  // The whole list is compared, so a missing, additional or reordered message fails the case.
  EXPECT_EQ(game.Reports(), c.reports);
}

// The cases rely on these variables starting at 0: some add to x without ever setting it. They
// must also be declared, since assigning to an unknown name is reported, as
// assign_unknown_variable shows with q.
const char* kDecl = ".int x y z\n";

// Line targets after ";" count from 0: in jump_to_line, ".jmp ;3" lands on the fourth line, so
// only x + 7 runs and x is 7. In empty_target_restarts_file the script starts over while x is
// below 3, so x climbs 1, 2, 3 and the third pass matches nothing. In
// user_command_assigns_and_calls, ".addx 3+4 abc" stores 7 in x, the called part makes it 8, and
// the line after the call doubles it to 16. The case names become test names, so they must be
// unique and without blanks or punctuation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ControlFlow,
    ::testing::Values(
        FlowCase{"jump_to_label",
                 kDecl,
                 ".jmp :b\n.let x = 1\n:b\n.let x = x + 2\n",
                 nullptr,
                 "x",
                 2,
                 {}},
        FlowCase{"jump_to_line",
                 kDecl,
                 ".jmp ;3\n.let x = 1\n.let x = x + 5\n.let x = x + 7\n",
                 nullptr,
                 "x",
                 7,
                 {}},
        FlowCase{"jump_other_file_label",
                 kDecl,
                 ".jmp OTHER:L\n",
                 ".let x = 1\n:L\n.let x = 9\n",
                 "x",
                 9,
                 {}},
        FlowCase{"jump_other_file_line",
                 kDecl,
                 ".jmp other;1\n",
                 ".let x = 1\n.let y = 2\n",
                 "x",
                 0,
                 {}},
        FlowCase{"empty_target_restarts_file",
                 kDecl,
                 ".let x = x + 1\n.cas x\n.< 3\n.jmp\n.\n",
                 nullptr,
                 "x",
                 3,
                 {}},
        FlowCase{"sub_returns_after_call",
                 kDecl,
                 ".sub other\n.let y = x\n.end\n",
                 ".let x = 4\n",
                 "y",
                 4,
                 {}},
        FlowCase{
            "sub_label_returns_after_jumps",
            kDecl,
            ".sub :s\n.let y = x\n.end\n:s\n.jmp :t\n.let x = 100\n:t\n.let x = 5\n.sub exit\n",
            nullptr,
            "y",
            5,
            {}},
        FlowCase{"sub_as_last_line_cannot_return",
                 kDecl,
                 ".sub other",
                 ".let x = 1\n",
                 "x",
                 1,
                 {"script error: FILE other LINE 1: 「.sub exit」に失敗しました"}},
        FlowCase{"jump_out_of_subroutine_refused",
                 kDecl,
                 ".sub :s\n.end\n:s\n.jmp other\n",
                 ".let x = 1\n",
                 "x",
                 0,
                 {"script error: FILE start LINE 4: "
                  "「.sub」でのジャンプ先で他のファイルへジャンプしようとしました"}},
        FlowCase{"jump_after_sub_delete_allowed",
                 kDecl,
                 ".sub :s\n.end\n:s\n.sub delete\n.jmp other\n",
                 ".let x = 1\n",
                 "x",
                 1,
                 {}},
        FlowCase{"jump_missing_label",
                 kDecl,
                 ".jmp :nowhere\n.let x = 1\n",
                 nullptr,
                 "x",
                 0,
                 {"script error: FILE start LINE 1: 「.jmp」に失敗しました"}},
        FlowCase{"sub_missing_file",
                 kDecl,
                 ".sub nowhere\n",
                 nullptr,
                 "x",
                 0,
                 {"script error: FILE start LINE 1: 「.sub」に失敗しました"}},
        FlowCase{"negative_line_jump_fails",
                 kDecl,
                 ".jmp ;-1\n",
                 nullptr,
                 "x",
                 0,
                 {"script error: FILE start LINE 1: 「.jmp」に失敗しました"}},
        FlowCase{"label_case_matters",
                 kDecl,
                 ".jmp START:go\n:Go\n.let x = 1\n",
                 nullptr,
                 "x",
                 0,
                 {"script error: FILE start LINE 1: 「.jmp」に失敗しました"}},
        FlowCase{
            "cas_every_comparison",
            kDecl,
            ".cas 3\n.== 1\n.let x = 1\n.skp\n.< 5\n.let x = 2\n.skp\n.els\n.let x = 3\n.skp\n.\n",
            nullptr,
            "x",
            2,
            {}},
        FlowCase{"cas_chain_values",
                 kDecl,
                 ".let y = 3\n.cas y\n.== 1 + 2\n.let x = 7\n.skp\n.\n",
                 nullptr,
                 "x",
                 7,
                 {}},
        FlowCase{"cas_no_match_continues_after_dot",
                 kDecl,
                 ".cas 9\n.== 1\n.let x = 1\n.skp\n.\n.let x = x + 10\n",
                 nullptr,
                 "x",
                 10,
                 {}},
        FlowCase{"cas_falls_through_without_skp",
                 kDecl,
                 ".cas 1\n.== 1\n.let x = x + 1\n.== 2\n.let x = x + 10\n.skp\n.\n",
                 nullptr,
                 "x",
                 11,
                 {}},
        FlowCase{"cas_comparison_words",
                 kDecl,
                 ".cas 4\n.> 9\n.let x = 1\n.skp\n.>= 4\n.let x = 2\n.skp\n.\n"
                 ".cas 4\n.<> 4\n.let y = 1\n.skp\n.!= 5\n.let y = 2\n.skp\n.\n"
                 ".let x = x * 10 + y\n",
                 nullptr,
                 "x",
                 22,
                 {}},
        FlowCase{
            "nested_cas_skipped_whole",
            kDecl,
            ".cas 2\n.== 1\n.cas 1\n.els\n.let x = 1\n.skp\n.\n.skp\n.== 2\n.let x = 5\n.skp\n.\n",
            nullptr,
            "x",
            5,
            {}},
        FlowCase{"els_in_normal_flow_is_unknown",
                 kDecl,
                 ".els\n.\n.let x = 1\n",
                 nullptr,
                 "x",
                 1,
                 {"script error: FILE start LINE 1: 存在しないコマンドを指定しました",
                  "script error: FILE start LINE 2: 存在しないコマンドを指定しました"}},
        FlowCase{"cas_without_end",
                 kDecl,
                 ".cas 1\n.== 2\n",
                 nullptr,
                 "x",
                 0,
                 {"script error: FILE start LINE 2: "
                  "「.cas」の終わりの「.」がないままファイル終端に達しました"}},
        FlowCase{"skp_without_end",
                 kDecl,
                 ".skp\n.let x = 1\n",
                 nullptr,
                 "x",
                 0,
                 {"script error: FILE start LINE 2: 「.」がないままファイル終端に達しました"}},
        FlowCase{"sub_exit_without_call",
                 kDecl,
                 ".sub exit\n.let x = 1\n",
                 nullptr,
                 "x",
                 0,
                 {"script error: FILE start LINE 1: 無効な「.sub exit」です"}},
        FlowCase{"upper_case_command_is_unknown",
                 kDecl,
                 ".LET x = 1\n.let y = 2\n",
                 nullptr,
                 "y",
                 2,
                 {"script error: FILE start LINE 1: 存在しないコマンドを指定しました"}},
        FlowCase{"user_command_assigns_and_calls",
                 ".int x\n.str s\n.def .addx :add x s\n",
                 ".addx 3+4 abc\n.let x = x * 2\n.end\n:add\n.let x = x + 1\n.sub exit\n",
                 nullptr,
                 "x",
                 16,
                 {}},
        FlowCase{"user_command_without_target",
                 ".int x\n.def .setx \"\" x\n",
                 ".setx 5\n",
                 nullptr,
                 "x",
                 5,
                 {}},
        FlowCase{"user_command_missing_argument",
                 ".int x\n.def .setx \"\" x\n",
                 ".let x = 3\n.setx\n",
                 nullptr,
                 "x",
                 0,
                 {}},
        FlowCase{"let_chain_left_to_right", kDecl, ".let x = 1 + 2 * 3\n", nullptr, "x", 9, {}},
        FlowCase{"rnd_equal_bounds", kDecl, ".rnd x = 5 ~ 5\n", nullptr, "x", 5, {}},
        FlowCase{"rnd_swapped_bounds_stay_inside", kDecl, ".rnd x = 9 ~ 7\n", nullptr, "x", 8, {}},
        FlowCase{"cmp_orders_bytes",
                 kDecl,
                 ".cmp x ab a\n.cmp y あ a\n.let x = x * 10 + y\n",
                 nullptr,
                 "x",
                 11,
                 {}},
        FlowCase{"assign_unknown_variable",
                 kDecl,
                 ".let q = 1\n.rnd q = 1 ~ 2\n.cmp q a b\n",
                 nullptr,
                 "x",
                 0,
                 {"script error: FILE start LINE 1: 存在しない変数に代入しようとしました",
                  "script error: FILE start LINE 2: 存在しない変数に代入しようとしました",
                  "script error: FILE start LINE 3: 存在しない変数に代入しようとしました"}},
        FlowCase{"system_variables",
                 kDecl,
                 ".let x = CurLine\n.sub :s\n.end\n:s\n.let y = LastLine\n.sub exit\n",
                 nullptr,
                 "x",
                 1,
                 {}},
        FlowCase{
            "text_line_expands_and_continues", kDecl, "[x]\n.let x = 1\n", nullptr, "x", 1, {}}),
    [](const ::testing::TestParamInfo<FlowCase>& info) { return info.param.name; });

TEST(Interpreter, ArrayDeclarationsAndStringLet) {
  GameHarness game;
  // The array size is an expression that may use a variable declared earlier in the same command.
  // n is still 0 there, so n+3 makes three elements, flag0 to flag2.
  game.Scenario("config.txt", ".int n flag[n+3] x\n.str a x\n.str s\n");
  // The quotes keep "a b" together as one value. The element written as flag[2] is the variable
  // named flag2, which is how it is read back below.
  game.Scenario("start.txt", ".let s = \"a b\"\n.let flag[2] = 4\n");
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(game.Int("flag2"), 4);
  // Index 3 is one past the last element.
  EXPECT_FALSE(game.Int("flag3"));
  EXPECT_EQ(game.String("s"), "a b");
  EXPECT_EQ(game.Int("x"), 0);  // declared as an integer first, so .str leaves it
}

// An undeclared argument variable in the config is fatal: Run gives 1, where an error in a playing
// scenario would still give 0.
TEST(Interpreter, DefWithUndeclaredVariableStopsStartUp) {
  GameHarness game;
  game.Scenario("config.txt", ".def .go :x nobody\n");
  game.Scenario("start.txt", ".end\n");
  EXPECT_EQ(game.Run(), 1);
  // The report names config and its line, so it comes from the declaration itself and not from a
  // later use of .go.
  EXPECT_EQ(game.Reports(),
            std::vector<std::string>{
                "script error: FILE config LINE 1: 未定義の変数を引数に指定しました"});
}

// Two start-up failures that must stay distinguishable: scenario files exist but none is start,
// and no scenario file exists at all. Both are plain messages without FILE and LINE, as no script
// line is involved.
TEST(Interpreter, MissingStartAndScenarioFolder) {
  GameHarness noStart;
  noStart.Scenario("other.txt", ".end\n");
  EXPECT_EQ(noStart.Run(), 1);
  EXPECT_EQ(noStart.Reports(), std::vector<std::string>{"message: startが実行できません"});

  // Nothing is added to this harness, so the run fails on the folder before the question of a
  // start file comes up.
  GameHarness noFolder;
  EXPECT_EQ(noFolder.Run(), 1);
  EXPECT_EQ(noFolder.Reports(),
            std::vector<std::string>{
                "message: 無効なシナリオフォルダまたはシナリオファイルを指定しました"});
}

TEST(Interpreter, EndedStateClosesTheWindowEveryTick) {
  GameHarness game;
  game.Scenario("start.txt", ".end\n");
  // The engine can still be inspected after Run returns, which is how the final state is checked
  // here.
  EXPECT_EQ(game.Run(), 0);
  EXPECT_EQ(game.engine->interp.runState, RunState::Ended);
  EXPECT_FALSE(game.engine->app.windowAlive);
}

// A .def in a playing scenario, not only in the config, takes effect on the text state.
TEST(Interpreter, RuntimeDefSetsModesAndHooks) {
  GameHarness game;
  // Each doubled backslash is one in the script. \c and \T take a left and a right mode, a single
  // digit takes a hook target, and \12 is the odd one out with two digits.
  game.Scenario("start.txt", ".def \\c 1 2\n.def \\T 3 4\n.def \\1 ev:hook\n.def \\12 x\n");
  EXPECT_EQ(game.Run(), 0);
  const TextState& text = game.engine->text;
  EXPECT_EQ(text.continueWaitModes.left, 1);
  EXPECT_EQ(text.continueWaitModes.right, 2);
  EXPECT_EQ(text.pageWaitModes.left, 3);
  EXPECT_EQ(text.pageWaitModes.right, 4);
  EXPECT_EQ(text.escapeHooks[1], "ev:hook");
  // The two-digit \12 must not be cut down to a hook for either digit: hook 1 still holds ev:hook
  // above, and hook 2 stays empty.
  EXPECT_TRUE(text.escapeHooks[2].empty());
}

// .now reads every field of the local time; headless, that of the virtual clock.
TEST(Interpreter, NowReadsTheLocalTime) {
  GameHarness game;
  // The value is 32 days less one millisecond, and the virtual clock starts at midnight on 1
  // January 2001. The last instant of a day puts hour, minute, second and millisecond at their
  // maximum, so a rounded or shifted field shows.
  game.Headless().Sleep(2'764'799'999);  // Thursday 1 February 2001, 23:59:59.999
  game.Scenario("config.txt", ".int y mo d w h mi s ms\n");
  game.Scenario("start.txt",
                ".now y _ year\n.now mo _ month\n.now d _ day\n.now w _ weekday\n"
                ".now h _ hour\n.now mi _ minute\n.now s _ second\n.now ms _ millisecond\n");
  // The millisecond is expected to be exactly 999, so no virtual time may pass between the sleep
  // above and the .now commands; one more millisecond would change every field but the year and
  // the month.
  EXPECT_EQ(game.Run(2'764'900'000), 0);
  // The month counts from 1, so February is 2, and the weekday counts from Sunday as 0, so
  // Thursday is 4.
  const std::pair<const char*, int32_t> want[] = {{"y", 2001}, {"mo", 2},  {"d", 1},  {"w", 4},
                                                  {"h", 23},   {"mi", 59}, {"s", 59}, {"ms", 999}};
  // The name is streamed so that a failure tells which field is wrong.
  for (const auto& [name, value] : want) EXPECT_EQ(game.Int(name), value) << name;
}

}  // namespace
}  // namespace tsumugi
