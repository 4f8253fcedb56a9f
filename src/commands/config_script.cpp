/*
 * Runs the lines that follow the label "config": the first argument of each line picks a handler
 * through the command table, and the handler reads the rest of the same line through the engine's
 * shared argument reader. Declarations fill the variable store and user commands look their
 * parameters up in it, so a variable has to be declared above the .def that names it. The run-time
 * .def at the end serves scenario lines instead.
 */
#include "commands/config_script.h"

#include <cstring>

#include "base/messages.h"
#include "base/parse_colour.h"
#include "base/sjis.h"
#include "commands/command_table.h"
#include "commands/engine.h"

namespace tsumugi {

namespace {

// Far beyond any real game; keeps a mistyped count from exhausting memory.
constexpr int32_t kLargestArray = 1000000;
constexpr int32_t kLargestOffscreenTable = 1024;

// The rest of a declaration line once the store is full is left out, with one script error.
bool RoomForMore(Engine& e) {
  if (!e.vars.Full()) return true;
  e.ReportScriptError(msg::kTooManyVariables);
  return false;
}

// Reads names until an empty argument. NAME[3] declares NAME0, NAME1 and NAME2 but not NAME
// itself; a zero or negative count declares nothing.
void Declare(Engine& e, bool integer) {
  ArgumentReader& args = e.Args();
  for (;;) {
    ByteString name(args.Next());
    if (name.empty()) return;
    const char* bracket = FindFirstByte(name.c_str(), '[');
    if (!bracket) {
      if (!RoomForMore(e)) return;
      integer ? e.vars.DeclareInt(name) : e.vars.DeclareString(name);
      continue;
    }
    size_t baseLength = static_cast<size_t>(bracket - name.c_str());
    ByteString count(bracket);
    ExpandVariableRefs(count, e.interp.evaluator);
    int32_t n = e.interp.evaluator.Evaluate(count.c_str());
    if (n > kLargestArray) n = kLargestArray;
    for (int32_t i = 0; i < n; ++i) {
      if (!RoomForMore(e)) return;
      ByteString element(name.c_str(), baseLength);
      element.AppendInt(i);
      integer ? e.vars.DeclareInt(element) : e.vars.DeclareString(element);
    }
  }
}

}  // namespace

bool ConfigInt(Engine& e) {
  Declare(e, true);
  return true;
}

bool ConfigStr(Engine& e) {
  Declare(e, false);
  return true;
}

bool ConfigScr(Engine& e) {
  int32_t count = e.Args().IntArgument();
  if (count > kLargestOffscreenTable) count = kLargestOffscreenTable;
  e.gfx.offscreens.Resize(count);
  return true;
}

bool ConfigBgc(Engine& e) {
  e.app.backgroundColour = ParseColour(e.Args().StringArgument().c_str());
  return true;
}

// The entry is stored last, so an undeclared parameter leaves the table as it was, and a repeated
// word replaces its earlier definition. The kind recorded for each parameter later decides whether
// a call reads an integer or a string for it.
bool ConfigDef(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString word(args.StringArgument());
  UserCommand command;
  command.target = args.StringArgument();
  for (;;) {
    ByteString name(args.StringArgument());
    if (name.empty()) break;
    VariableKind kind = e.vars.KindOf(name);
    if (kind == VariableKind::None) {
      e.ReportScriptError(msg::kUndefinedParameterVariable);
      return false;
    }
    command.parameters.push_back({kind, std::move(name)});
  }
  e.interp.userCommands[word] = std::move(command);
  return true;
}

bool RunConfigScript(Engine& e) {
  if (!e.program.JumpToLabel(ByteString("config"))) return true;
  Interpreter& in = e.interp;
  while (e.program.FetchLine(in.currentLine)) {
    ByteString word(in.args.Next());
    const CommandInfo* info = FindConfigCommand(word.view());
    // A word without a row is passed over; a handler's false leaves the later lines unread.
    if (info && !info->handler(e)) return false;
  }
  return true;
}
// An unrecognised first argument changes nothing and still returns true.
bool CommandRuntimeDef(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString first(args.StringArgument());
  if (first == "\\t" || first == "\\T") {
    e.text.pageWaitModes.left = args.IntArgument();
    e.text.pageWaitModes.right = args.IntArgument();
  } else if (first == "\\c" || first == "\\C") {
    e.text.continueWaitModes.left = args.IntArgument();
    e.text.continueWaitModes.right = args.IntArgument();
  } else if (first.size() == 2 && first[0] == '\\' && first[1] >= '0' && first[1] <= '9') {
    // The digit picks the slot: \3 sets escapeHooks[3].
    e.text.escapeHooks[first[1] - '0'] = args.StringArgument();
  }
  return true;
}

}  // namespace tsumugi
