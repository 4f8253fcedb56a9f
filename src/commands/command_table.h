// The language in one table: for each built-in command word, how the dispatcher runs it, the
// shape of its arguments, where it may stand and its handler. The interpreter, the
// configuration script and lint all read it.
#pragma once

#include <cstdint>
#include <span>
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

// Scenario files and the configuration script are read by different interpreters; a word of
// both with different meanings (.def) has a row for each.
enum class CommandPlace : uint8_t { Scenario, Config, Both };

using CommandHandler = bool (*)(Engine&);

struct CommandInfo {
  std::string_view word;
  CommandKind kind;
  std::string_view signature;  // the arguments, in the grammar of script/command_signature.h
  CommandPlace place;
  RunState runState;       // Deferred and Wait: the state to enter
  CommandHandler handler;  // Deferred: run by that state's tick; Config: false stops the script

  bool InScenario() const { return place != CommandPlace::Config; }
  bool InConfig() const { return place != CommandPlace::Scenario; }
};

std::span<const CommandInfo> Commands();
// The row of a word in scenario files, or nullptr for a word that is not built in.
const CommandInfo* FindCommand(std::string_view word);
// The row of a word of the configuration script, or nullptr for one it ignores.
const CommandInfo* FindConfigCommand(std::string_view word);
// The deferred command whose handler a run state runs, or nullptr for any other state.
const CommandInfo* FindDeferredCommand(RunState runState);

}  // namespace tsumugi
