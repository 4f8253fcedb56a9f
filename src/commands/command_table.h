// The built-in command words and how the dispatcher runs each.
#pragma once

#include <cstdint>
#include <string_view>

#include "commands/run_state.h"

namespace tsumugi {

class Engine;

enum class CommandKind {
  Immediate,  // runs in the dispatching tick
  Deferred,   // runs on the next tick, in its own run state
  Wait,       // sets its wait-setup run state
  End,        // .end
  Control,    // jumps, calls, branches: failure ends the program
  Choice,     // .slt
  NoOp,       // case lines met in normal flow
};

using CommandHandler = bool (*)(Engine&);

struct CommandInfo {
  std::string_view word;
  CommandKind kind;
  RunState runState;       // Deferred and Wait: the state to enter
  CommandHandler handler;  // Deferred: run by that state's tick
};

// nullptr for a word that is not built in.
const CommandInfo* FindCommand(std::string_view word);
// The handler of a deferred run state (DeferredMcm..DeferredRcl), or nullptr.
CommandHandler DeferredHandler(RunState runState);

}  // namespace tsumugi
