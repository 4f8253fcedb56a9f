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

constexpr CommandInfo kCommands[] = {
    {".wat", K::Immediate, RunState::Dispatch, CommandWat},
    {".def", K::Immediate, RunState::Dispatch, CommandRuntimeDef},
    {".sav", K::Immediate, RunState::Dispatch, CommandSav},
    {".lod", K::Immediate, RunState::Dispatch, CommandLod},
    {".txt", K::Immediate, RunState::Dispatch, CommandTxt},
    {".tps", K::Immediate, RunState::Dispatch, CommandTps},
    {".tpr", K::Immediate, RunState::Dispatch, CommandTpr},
    {".tsw", K::Immediate, RunState::Dispatch, CommandTsw},
    {".thd", K::Immediate, RunState::Dispatch, CommandThd},
    {".let", K::Immediate, RunState::Dispatch, CommandLet},
    {".rnd", K::Immediate, RunState::Dispatch, CommandRnd},
    {".cmp", K::Immediate, RunState::Dispatch, CommandCmp},
    {".mst", K::Immediate, RunState::Dispatch, CommandMst},
    {".pic", K::Immediate, RunState::Dispatch, CommandPic},
    {".spr", K::Immediate, RunState::Dispatch, CommandSpr},
    {".now", K::Deferred, RunState::DeferredNow, CommandNow},
    {".cap", K::Deferred, RunState::DeferredCap, CommandCap},
    {".cur", K::Deferred, RunState::DeferredCur, CommandCur},
    {".mcm", K::Deferred, RunState::DeferredMcm, CommandMcm},
    {".tct", K::Deferred, RunState::DeferredTct, CommandTct},
    {".tsp", K::Deferred, RunState::DeferredTsp, CommandTsp},
    {".avi", K::Deferred, RunState::MovieStart, nullptr},  // run state 9 reads it
    {".wav", K::Deferred, RunState::DeferredWav, CommandWav},
    {".mid", K::Deferred, RunState::DeferredMid, CommandMid},
    {".mp3", K::Deferred, RunState::DeferredMp3, CommandMp3},
    {".cda", K::Deferred, RunState::DeferredCda, CommandCda},
    {".lcl", K::Deferred, RunState::DeferredLcl, CommandLcl},
    {".rcl", K::Deferred, RunState::DeferredRcl, CommandRcl},
    {".clk", K::Wait, RunState::ContinueWaitSetup, nullptr},
    {".tcl", K::Wait, RunState::PageWaitSetup, nullptr},
    {".end", K::End, RunState::Ended, nullptr},
    {".jmp", K::Control, RunState::Dispatch, CommandJmp},
    {".sub", K::Control, RunState::Dispatch, CommandSub},
    {".cas", K::Control, RunState::Dispatch, CommandCas},
    {".skp", K::Control, RunState::Dispatch, CommandSkp},
    {".slt", K::Choice, RunState::ChoiceWaiting, CommandSlt},
    {".==", K::NoOp, RunState::Dispatch, nullptr},
    {".=", K::NoOp, RunState::Dispatch, nullptr},
    {".<", K::NoOp, RunState::Dispatch, nullptr},
    {".>", K::NoOp, RunState::Dispatch, nullptr},
    {".<=", K::NoOp, RunState::Dispatch, nullptr},
    {".>=", K::NoOp, RunState::Dispatch, nullptr},
    {".!=", K::NoOp, RunState::Dispatch, nullptr},
    {".<>", K::NoOp, RunState::Dispatch, nullptr},
};

}  // namespace

const CommandInfo* FindCommand(std::string_view word) {
  // Forty-odd short words: a linear scan over four-byte words beats a map here.
  for (const CommandInfo& info : kCommands) {
    if (info.word == word) return &info;
  }
  return nullptr;
}

CommandHandler DeferredHandler(RunState runState) {
  for (const CommandInfo& info : kCommands) {
    if (info.kind == K::Deferred && info.runState == runState && runState != RunState::MovieStart) {
      return info.handler;
    }
  }
  return nullptr;
}

}  // namespace tsumugi
