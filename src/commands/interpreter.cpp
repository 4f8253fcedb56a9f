/*
 * Drives the game as a state machine, with one run state handled per tick. Dispatch fetches a line
 * and either runs its command at once or sets the state that a later tick will act on. The current
 * line is shared between those ticks, so a command put off to the next tick still finds its
 * arguments there. Ending is a state too: EndProgram sets it, and the following tick asks the
 * window to close.
 */
#include "commands/interpreter.h"

#include "base/messages.h"
#include "commands/choice_commands.h"
#include "commands/command_table.h"
#include "commands/control_flow.h"
#include "commands/engine.h"
#include "commands/movie_commands.h"
#include "commands/text_display.h"
#include "commands/transition_commands.h"
#include "gfx/transition.h"
#include "text/choices.h"

namespace tsumugi {

namespace {

// --trace: the line as fetched, arguments separated by " | ".
void TraceLine(Engine& e) {
  if (!e.options.trace || !e.platform.trace) return;
  ByteString text("trace: ");
  text.Append(e.program.CurrentFileKey());
  text.Append(" ");
  text.AppendInt(e.program.CurrentLineNumber());
  text.Append(": ");
  const ByteString& line = e.interp.currentLine;
  for (size_t i = 0; i < line.size(); ++i) {
    uint8_t b = line[i];
    if (b == 0x02) {
      text.Append(" | ");
    } else if (b != 0x0A) {
      text.AppendByte(b);
    }
  }
  e.platform.trace->Write(text);
}

void EndProgram(Engine& e) {
  e.interp.runState = RunState::Ended;
  e.EndStep();
}

// Arguments are assigned to the parameters in order, even when there is no target to call.
void CallUserCommand(Engine& e, const UserCommand& command) {
  ArgumentReader& args = e.Args();
  for (const UserCommandParam& param : command.parameters) {
    if (param.kind == VariableKind::Int) {
      e.vars.SetInt(param.name, args.IntArgument());
    } else {
      e.vars.SetString(param.name, args.StringArgument());
    }
  }
  if (command.target.empty()) return;
  // CommandSub reads its target from the current line, so the line is replaced only after the last
  // parameter has been read. The return position is that of the calling line.
  e.interp.currentLine = command.target;
  if (!CommandSub(e)) EndProgram(e);
}

void Dispatch(Engine& e) {
  Interpreter& in = e.interp;
  if (!e.program.FetchLine(in.currentLine)) {
    if (in.subroutines.Empty()) {
      EndProgram(e);
      return;
    }
    // The end of a file inside a subroutine returns from it.
    in.currentLine.AssignBytes(
        ".sub\x02"
        "exit",
        9);
  } else {
    if (in.currentLine.empty() || in.currentLine[0] != '.') {
      // Text is expanded before it is traced, so the trace shows the values; command lines are
      // traced as fetched.
      ExpandVariableRefs(in.currentLine, in.evaluator);
      TraceLine(e);
      in.runState = RunState::ShowText;
      return;
    }
    TraceLine(e);
  }
  ByteString word(in.args.Next());
  // Built-in words are looked up first, so a user command of the same name is not reached.
  const CommandInfo* info = FindCommand(word.view());
  if (!info) {
    auto found = in.userCommands.find(word);
    if (found == in.userCommands.end()) {
      // The state stays Dispatch: after the error the next tick goes on with the following line.
      e.ReportScriptError(msg::kUnknownCommand);
      return;
    }
    CallUserCommand(e, found->second);
    return;
  }
  switch (info->kind) {
    case CommandKind::Immediate:
      // The result is ignored here, unlike for Control, where false ends the program.
      info->handler(e);
      break;
    case CommandKind::Deferred:
    case CommandKind::Wait:
      in.runState = info->runState;
      e.EndStep();
      break;
    case CommandKind::End:
      EndProgram(e);
      break;
    case CommandKind::Control:
      if (!info->handler(e)) EndProgram(e);
      break;
    case CommandKind::Choice:
      // On false the state is left alone and the program does not end.
      if (info->handler(e)) {
        in.runState = RunState::ChoiceWaiting;
        FlushText(e);
        e.text.instantText = false;
        e.EndStep();
      }
      break;
    case CommandKind::NoOp:
      break;
  }
}

}  // namespace

// Leaves the subroutine stack, the user commands, the current line and the click labels as they
// are.
void ResetInterpreter(Engine& e) {
  e.interp.runState = RunState::Dispatch;
  e.interp.timer.Reset();
  e.text.Reset();
  e.input.leftHeldInWait = false;
  e.input.rightHeldInWait = false;
  e.input.clickX = e.input.clickY = e.input.clickBtn = 0;
  e.gfx.waitMark.enabled = false;
}

void InterpreterTick(Engine& e) {
  Interpreter& in = e.interp;
  in.timer.BeginTick(e.app.frame);
  // Copied because the steps below change runState; the new state is acted on from the next tick.
  const RunState state = in.runState;
  switch (state) {
    case RunState::Dispatch:
      Dispatch(e);
      break;
    case RunState::ShowText:
      if (!ShowTextStep(e)) EndProgram(e);
      break;
    case RunState::TransitionRunning:
      TransitionTick(e);
      break;
    case RunState::TextContinueWaitSetup:
    case RunState::TextPageWaitSetup:
    case RunState::ContinueWaitSetup:
    case RunState::PageWaitSetup:
      WaitSetupStep(e);
      break;
    case RunState::TextContinueWaiting:
    case RunState::TextPageWaiting:
    case RunState::ContinueWaiting:
    case RunState::PageWaiting:
      WaitingStep(e);
      break;
    case RunState::ChoiceWaiting:
      ChoiceTick(e);
      break;
    case RunState::MovieStart:
      MovieStartStep(e);
      break;
    case RunState::MoviePlaying:
      MoviePlayingStep(e);
      break;
    case RunState::Ended:
      // The state stays Ended, so each further tick posts another close request.
      e.CloseMainWindow(false);
      break;
    default:
      // The tick after a deferred command's line runs its handler.
      if (const CommandInfo* deferred = FindDeferredCommand(state)) {
        deferred->handler(e);
        // Set after the handler, so it replaces a run state the handler may have chosen.
        in.runState = RunState::Dispatch;
      }
      break;
  }
}

}  // namespace tsumugi
