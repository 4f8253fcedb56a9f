#include "commands/command_table.h"

#include <array>

#include "commands/app_commands.h"
#include "commands/choice_commands.h"
#include "commands/config_script.h"
#include "commands/control_flow.h"
#include "commands/midi_commands.h"
#include "commands/mp3_commands.h"
#include "commands/picture_commands.h"
#include "commands/run_state.h"
#include "commands/save_commands.h"
#include "commands/text_commands.h"
#include "commands/text_display.h"
#include "commands/timing_commands.h"
#include "commands/variable_commands.h"
#include "commands/wait_mark_commands.h"
#include "commands/wave_commands.h"
#include "gfx/wait_mark.h"
#include "text/choices.h"

namespace tsumugi {

namespace {

using K = CommandKind;
namespace rs = run_state;

constexpr CommandInfo kCommands[] = {
    {".wat", K::Immediate, 0, CommandWat},
    {".def", K::Immediate, 0, CommandRuntimeDef},
    {".sav", K::Immediate, 0, CommandSav},
    {".lod", K::Immediate, 0, CommandLod},
    {".txt", K::Immediate, 0, CommandTxt},
    {".tps", K::Immediate, 0, CommandTps},
    {".tpr", K::Immediate, 0, CommandTpr},
    {".tsw", K::Immediate, 0, CommandTsw},
    {".thd", K::Immediate, 0, CommandThd},
    {".let", K::Immediate, 0, CommandLet},
    {".rnd", K::Immediate, 0, CommandRnd},
    {".cmp", K::Immediate, 0, CommandCmp},
    {".mst", K::Immediate, 0, CommandMst},
    {".pic", K::Immediate, 0, CommandPic},
    {".spr", K::Immediate, 0, CommandSpr},
    {".now", K::Deferred, rs::kDeferredNow, CommandNow},
    {".cap", K::Deferred, rs::kDeferredCap, CommandCap},
    {".cur", K::Deferred, rs::kDeferredCur, CommandCur},
    {".mcm", K::Deferred, rs::kDeferredMcm, CommandMcm},
    {".tct", K::Deferred, rs::kDeferredTct, CommandTct},
    {".tsp", K::Deferred, rs::kDeferredTsp, CommandTsp},
    {".avi", K::Deferred, rs::kMovieStart, nullptr},  // run state 9 reads it
    {".wav", K::Deferred, rs::kDeferredWav, CommandWav},
    {".mid", K::Deferred, rs::kDeferredMid, CommandMid},
    {".mp3", K::Deferred, rs::kDeferredMp3, CommandMp3},
    {".cda", K::Deferred, rs::kDeferredCda, CommandCda},
    {".lcl", K::Deferred, rs::kDeferredLcl, CommandLcl},
    {".rcl", K::Deferred, rs::kDeferredRcl, CommandRcl},
    {".clk", K::Wait, rs::kContinueWaitSetup, nullptr},
    {".tcl", K::Wait, rs::kPageWaitSetup, nullptr},
    {".end", K::End, rs::kEnded, nullptr},
    {".jmp", K::Control, 0, CommandJmp},
    {".sub", K::Control, 0, CommandSub},
    {".cas", K::Control, 0, CommandCas},
    {".skp", K::Control, 0, CommandSkp},
    {".slt", K::Choice, rs::kChoiceWaiting, CommandSlt},
    {".==", K::NoOp, 0, nullptr},
    {".=", K::NoOp, 0, nullptr},
    {".<", K::NoOp, 0, nullptr},
    {".>", K::NoOp, 0, nullptr},
    {".<=", K::NoOp, 0, nullptr},
    {".>=", K::NoOp, 0, nullptr},
    {".!=", K::NoOp, 0, nullptr},
    {".<>", K::NoOp, 0, nullptr},
};

}  // namespace

const CommandInfo* FindCommand(std::string_view word) {
  // Forty-odd short words: a linear scan over four-byte words beats a map here.
  for (const CommandInfo& info : kCommands) {
    if (info.word == word) return &info;
  }
  return nullptr;
}

CommandHandler DeferredHandler(int32_t runState) {
  for (const CommandInfo& info : kCommands) {
    if (info.kind == K::Deferred && info.runState == runState && runState != rs::kMovieStart) {
      return info.handler;
    }
  }
  return nullptr;
}

}  // namespace tsumugi
