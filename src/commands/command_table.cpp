/*
 * Holds the one list of script commands and the lookups over it. Each row ties a word to its kind,
 * its argument pattern, the place where it may appear, a run state and a handler. Scenario and
 * configuration words share the list and are told apart by place, so each kind of script has its
 * own lookup. Deferred commands are found a second time by run state, when their handler is due.
 * The list is constant, so the pointers handed out stay valid for the whole run.
 */
#include "commands/command_table.h"

#include "commands/app_commands.h"
#include "commands/choice_commands.h"
#include "commands/config_script.h"
#include "commands/control_flow.h"
#include "commands/midi_commands.h"
#include "commands/mp3_commands.h"
#include "commands/picture_commands.h"
#include "commands/save_commands.h"
#include "commands/text_commands.h"
#include "commands/text_display.h"
#include "commands/timing_commands.h"
#include "commands/variable_commands.h"
#include "commands/wait_mark_commands.h"
#include "commands/wave_commands.h"

namespace tsumugi {

namespace {

using K = CommandKind;
using P = CommandPlace;
using S = RunState;

// Immediate and Control rows carry the Dispatch state and have a handler. Each Deferred row has a
// run state of its own, which is the key that leads back to it, so two of them must not share one.
// A null handler means there is no function to call from the row: the waits, .end, .avi and the
// comparison words are such rows, and users of a row have to allow for it. The word .def stands
// twice, once for each place, with different handlers.
constexpr CommandInfo kCommands[] = {
    {".wat", K::Immediate, "n", P::Scenario, S::Dispatch, CommandWat},
    {".def", K::Immediate, "\\t n n | \\T n n | \\c n n | \\C n n | s ...", P::Scenario,
     S::Dispatch, CommandRuntimeDef},
    {".sav", K::Immediate, "s", P::Scenario, S::Dispatch, CommandSav},
    {".lod", K::Immediate, "s v?", P::Scenario, S::Dispatch, CommandLod},
    {".txt", K::Immediate, "space size n n n | space pos n n | font ...", P::Scenario, S::Dispatch,
     CommandTxt},
    {".tps", K::Immediate, "n n n", P::Scenario, S::Dispatch, CommandTps},
    {".tpr", K::Immediate, "screen n n s | offN n n s | font ...", P::Scenario, S::Dispatch,
     CommandTpr},
    {".tsw", K::Immediate, "", P::Scenario, S::Dispatch, CommandTsw},
    {".thd", K::Immediate, "", P::Scenario, S::Dispatch, CommandThd},
    {".let", K::Immediate, "v w a", P::Scenario, S::Dispatch, CommandLet},
    {".rnd", K::Immediate, "v w n w n", P::Scenario, S::Dispatch, CommandRnd},
    {".cmp", K::Immediate, "v s s", P::Scenario, S::Dispatch, CommandCmp},
    {".mst", K::Immediate, "delete | f f n n n n", P::Scenario, S::Dispatch, CommandMst},
    {".pic", K::Immediate, "s s n n n n n n n n n n", P::Scenario, S::Dispatch, CommandPic},
    {".spr", K::Immediate, "s s n n n n n n n n n n", P::Scenario, S::Dispatch, CommandSpr},
    {".now", K::Deferred, "v w s", P::Scenario, S::DeferredNow, CommandNow},
    {".cap", K::Deferred, "s", P::Both, S::DeferredCap, CommandCap},
    {".cur", K::Deferred, "show | hide | normal | f", P::Both, S::DeferredCur, CommandCur},
    {".mcm", K::Deferred, "n n", P::Scenario, S::DeferredMcm, CommandMcm},
    {".tct", K::Deferred, "n n", P::Scenario, S::DeferredTct, CommandTct},
    {".tsp", K::Deferred, "n n", P::Scenario, S::DeferredTsp, CommandTsp},
    {".avi", K::Deferred, "f n n n", P::Scenario, S::MovieStart, nullptr},  // its state reads it
    {".wav", K::Deferred, "stop | f n", P::Scenario, S::DeferredWav, CommandWav},
    {".mid", K::Deferred, "stop | f n", P::Scenario, S::DeferredMid, CommandMid},
    {".mp3", K::Deferred, "stop | f n", P::Scenario, S::DeferredMp3, CommandMp3},
    {".cda", K::Deferred, "stop | n n", P::Scenario, S::DeferredCda, CommandCda},
    {".lcl", K::Deferred, "delete | t n", P::Scenario, S::DeferredLcl, CommandLcl},
    {".rcl", K::Deferred, "delete | t n", P::Scenario, S::DeferredRcl, CommandRcl},
    {".clk", K::Wait, "n n", P::Scenario, S::ContinueWaitSetup, nullptr},
    {".tcl", K::Wait, "n n", P::Scenario, S::PageWaitSetup, nullptr},
    {".end", K::End, "", P::Scenario, S::Ended, nullptr},
    {".jmp", K::Control, "t", P::Scenario, S::Dispatch, CommandJmp},
    {".sub", K::Control, "exit | delete | t", P::Scenario, S::Dispatch, CommandSub},
    {".cas", K::Control, "c", P::Scenario, S::Dispatch, CommandCas},
    {".skp", K::Control, "", P::Scenario, S::Dispatch, CommandSkp},
    {".slt", K::Choice, "add s t | delete | exec", P::Scenario, S::ChoiceWaiting, CommandSlt},
    {".==", K::NoOp, "c", P::Scenario, S::Dispatch, nullptr},
    {".=", K::NoOp, "c", P::Scenario, S::Dispatch, nullptr},
    {".<", K::NoOp, "c", P::Scenario, S::Dispatch, nullptr},
    {".>", K::NoOp, "c", P::Scenario, S::Dispatch, nullptr},
    {".<=", K::NoOp, "c", P::Scenario, S::Dispatch, nullptr},
    {".>=", K::NoOp, "c", P::Scenario, S::Dispatch, nullptr},
    {".!=", K::NoOp, "c", P::Scenario, S::Dispatch, nullptr},
    {".<>", K::NoOp, "c", P::Scenario, S::Dispatch, nullptr},
    // The declarations of the configuration script, which runs each line as it reads it.
    {".int", K::Immediate, "...", P::Config, S::Dispatch, ConfigInt},
    {".str", K::Immediate, "...", P::Config, S::Dispatch, ConfigStr},
    {".scr", K::Immediate, "n", P::Config, S::Dispatch, ConfigScr},
    {".bgc", K::Immediate, "s", P::Config, S::Dispatch, ConfigBgc},
    {".def", K::Immediate, "...", P::Config, S::Dispatch, ConfigDef},
};

// The first row that fits wins, so a word may appear twice only if the places of its rows do not
// overlap. A row marked Both would hide a later one with the same word.
const CommandInfo* Find(std::string_view word, bool config) {
  // Fifty-odd short words: a linear scan over four-byte words beats a map here.
  for (const CommandInfo& info : kCommands) {
    // The word must match in full, including its leading dot. For .def the scenario lookup stops
    // at CommandRuntimeDef, while the configuration lookup passes over that row and reaches
    // ConfigDef near the end.
    if (info.word == word && (config ? info.InConfig() : info.InScenario())) return &info;
  }
  return nullptr;
}

}  // namespace

// A view of the table itself, in its written order and with the rows of both places, so .def turns
// up twice.
std::span<const CommandInfo> Commands() { return kCommands; }

// Null for a word that exists only in the configuration script, such as .scr, just as for an
// unknown one.
const CommandInfo* FindCommand(std::string_view word) { return Find(word, false); }

// Besides the declarations this finds .cap and .cur, which are marked for both places and use the
// same handlers there.
const CommandInfo* FindConfigCommand(std::string_view word) { return Find(word, true); }

// Leads from a run state back to the command that entered it: DeferredCap gives the .cap row and
// so CommandCap. States that belong to no deferred command, such as Dispatch, give null.
const CommandInfo* FindDeferredCommand(RunState runState) {
  for (const CommandInfo& info : kCommands) {
    // The kind is tested as well because other rows carry run states too, for example .slt with
    // ChoiceWaiting. The handler test leaves out .avi, so MovieStart gives null and its state has
    // to do the work itself.
    if (info.kind == K::Deferred && info.runState == runState && info.handler) return &info;
  }
  return nullptr;
}

}  // namespace tsumugi
