/*
 * Script commands that read a variable's name first, work out a value and store it under that
 * name. The variable's kind decides how a value is read or written, and a name of no known kind is
 * reported as a script error where that kind is looked up. The handlers return true even after
 * such a report.
 */
#include "commands/variable_commands.h"

#include <cstring>
#include <utility>

#include "base/messages.h"
#include "commands/engine.h"

namespace tsumugi {

namespace {

// An integer result goes to an integer variable as it is and to a string one as decimal text.
void AssignNumber(Engine& e, const ByteString& name, int32_t value) {
  switch (e.vars.KindOf(name)) {
    case VariableKind::Int:
      e.vars.SetInt(name, value);
      break;
    case VariableKind::String: {
      ByteString text;
      text.AssignInt(value);
      e.vars.SetString(name, text);
      break;
    }
    case VariableKind::None:
      e.ReportScriptError(msg::kAssignUnknownVariable);
      break;
  }
}

}  // namespace

// The kind is looked up before the value is read, because it decides whether the argument is
// parsed as an integer expression or as a string. For an unknown name the value is not read.
bool CommandLet(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  args.Next();
  switch (e.vars.KindOf(name)) {
    case VariableKind::Int:
      e.vars.SetInt(name, args.IntArgumentChain());
      break;
    case VariableKind::String:
      e.vars.SetString(name, ByteString(args.StringArgument()));
      break;
    case VariableKind::None:
      e.ReportScriptError(msg::kAssignUnknownVariable);
      break;
  }
  return true;
}

bool CommandRnd(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  args.Next();
  int32_t low = args.IntArgument();
  args.Next();
  int32_t high = args.IntArgument();
  uint32_t r = e.random.Next();
  // A reversed range is read the right way round rather than dividing by nonsense.
  if (high < low) std::swap(low, high);
  // Unsigned arithmetic keeps wide ranges from overflowing. For -2 to 3 the range is 6; r = 10
  // gives offset 4 and the result 2. Equal bounds give range 1, so offset 0.
  uint32_t range = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u;
  uint32_t offset = range == 0 ? r : r % range;  // range 0: the full 32-bit span
  AssignNumber(e, name, static_cast<int32_t>(static_cast<uint32_t>(low) + offset));
  return true;
}

bool CommandCmp(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  // Both name and a are copies, so they outlast the argument reads that follow; b is read last and
  // can stay a reference.
  ByteString a(args.StringArgument());
  const ByteString& b = args.StringArgument();
  int order = a.view().compare(b.view());
  // compare promises only the sign of its result, so it is reduced to exactly -1, 0 or 1.
  AssignNumber(e, name, order < 0 ? -1 : (order > 0 ? 1 : 0));
  return true;
}

bool CommandNow(Engine& e) {
  LocalTime t = e.platform.clock->GetLocalTime();
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  args.Next();
  const ByteString& key = args.StringArgument();
  // A key that matches none of the names below stores this 0.
  int32_t value = 0;
  if (key == "year") {
    value = t.year;
  } else if (key == "month") {
    value = t.month;
  } else if (key == "day") {
    value = t.day;
  } else if (key == "weekday") {
    value = t.weekday;
  } else if (key == "hour") {
    value = t.hour;
  } else if (key == "minute") {
    value = t.minute;
  } else if (key == "second") {
    value = t.second;
  } else if (key == "millisecond") {
    value = t.millisecond;
  } else if (key == "systemtime") {
    // Readings above 2147483647 come out negative: 3000000000 is stored as -1294967296.
    value = static_cast<int32_t>(e.Now());
  }
  e.vars.SetInt(name, value);
  return true;
}

}  // namespace tsumugi
