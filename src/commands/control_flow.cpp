/*
 * Moves the program position for jumps, subroutine calls and branches. Jumps and calls share
 * PerformJump, and a call first pushes the file and line that SubroutineExit later goes back to.
 * Branches keep no record of an open block: .cas and .skp simply fetch lines forward, overwriting
 * the interpreter's current line, until they reach the one where normal dispatch should go on.
 * Handlers report their own script error before returning false.
 */
#include "commands/control_flow.h"

#include <cstring>

#include "base/messages.h"
#include "base/sjis.h"
#include "commands/engine.h"

namespace tsumugi {

namespace {

ByteString Lowercased(const char* data, size_t n) {
  ByteString s(data, n);
  s.LowercaseAscii();
  return s;
}

// The end-of-block scan: fetches lines until the "." that closes the current block, skipping
// nested .cas blocks whole.
bool SkipToBlockEnd(Engine& e) {
  // A nested .cas raises depth and its "." lowers it again, so only a "." met at depth 0 ends the
  // scan. With one inner block the first "." takes depth from 1 to 0 and the second one returns.
  Interpreter& in = e.interp;
  int depth = 0;
  for (;;) {
    if (!e.program.FetchLine(in.currentLine)) {
      e.ReportScriptError(msg::kSkipUnclosed);
      return false;
    }
    if (in.currentLine.empty() || in.currentLine[0] != '.') continue;
    const ByteString& word = in.args.Next();
    if (word == ".") {
      if (depth == 0) return true;
      --depth;
    } else if (word == ".cas") {
      ++depth;
    }
  }
}

}  // namespace

// Unsigned arithmetic makes overflow wrap instead of being undefined: "-3" gives -3, "4294967297"
// gives 1, and text without digits gives 0.
int32_t ReadLineCount(const char* text) {
  bool negative = false;
  if (*text == '+' || *text == '-') negative = *text++ == '-';
  uint32_t value = 0;
  while (*text >= '0' && *text <= '9') value = value * 10 + static_cast<uint32_t>(*text++ - '0');
  return static_cast<int32_t>(negative ? 0u - value : value);
}

ByteString TargetFile(const ByteString& target) {
  if (target.empty() || target[0] == ':' || target[0] == ';') return {};
  const char* colon = FindLastByte(target.c_str(), ':');
  if (colon) return Lowercased(target.c_str(), static_cast<size_t>(colon - target.c_str()));
  const char* semicolon = FindLastByte(target.c_str(), ';');
  if (semicolon) {
    return Lowercased(target.c_str(), static_cast<size_t>(semicolon - target.c_str()));
  }
  return Lowercased(target.c_str(), target.size());
}

// The order of the tests decides the form. With the current file "start", ":a" becomes the label
// "start:a", ";5" a line count in "start", and an empty target the label "start". A colon
// elsewhere is tested before a semicolon, so such a target goes to JumpToLabel whole.
bool PerformJump(Engine& e, const ByteString& target) {
  ScenarioProgram& program = e.program;
  if (target.empty()) return program.JumpToLabel(ByteString(program.CurrentFileKey()));
  const char* text = target.c_str();
  if (text[0] == ':') {
    ByteString key(program.CurrentFileKey());
    key.Append(target);
    return program.JumpToLabel(key);
  }
  if (FindLastByte(text, ':')) return program.JumpToLabel(target);
  if (text[0] == ';') {
    return program.JumpToLine(ByteString(program.CurrentFileKey()), ReadLineCount(text + 1));
  }
  if (const char* semicolon = FindLastByte(text, ';')) {
    ByteString file(text, static_cast<size_t>(semicolon - text));
    return program.JumpToLine(file, ReadLineCount(semicolon + 1));
  }
  return program.JumpToLabel(target);
}

bool CommandJmp(Engine& e) {
  ByteString target(e.Args().StringArgument());
  // While a call is open, a jump must stay in the current file; a target that names no file
  // passes. After ".sub delete" the stack is empty and the limit is gone.
  if (!e.interp.subroutines.Empty()) {
    ByteString file = TargetFile(target);
    if (!file.empty() && file != e.program.CurrentFileKey()) {
      e.ReportScriptError(msg::kJumpOutOfSubroutineFile);
      return false;
    }
  }
  if (!PerformJump(e, target)) {
    e.ReportScriptError(msg::kJumpFailed);
    return false;
  }
  return true;
}

bool SubroutineExit(Engine& e) {
  Interpreter& in = e.interp;
  if (in.subroutines.Empty()) {
    e.ReportScriptError(msg::kInvalidSubExit);
    return false;
  }
  // The record is a reference into the stack, so it is popped only after its last use. A failed
  // jump leaves it in place.
  const SUBSTACKDATA& top = in.subroutines.Top();
  if (!e.program.JumpToLine(top.file, top.line)) {
    e.ReportScriptError(msg::kSubExitFailed);
    return false;
  }
  // A call made from within a text line left the rest of that line here; it is shown next, before
  // another line is fetched.
  if (top.resumeText && !top.text.empty()) {
    in.currentLine = top.text;
    in.runState = RunState::ShowText;
  }
  in.subroutines.Pop();
  return true;
}

// "exit" and "delete" are taken as orders before the target is treated as a place to go.
bool CommandSub(Engine& e) {
  ByteString target(e.Args().StringArgument());
  if (target == "exit") return SubroutineExit(e);
  if (target == "delete") {
    e.interp.subroutines.Clear();
    return true;
  }
  SUBSTACKDATA record;
  record.file = e.program.CurrentFileKey();
  record.line = e.program.CurrentLineNumber();
  if (!HasRoomFor(e.interp.subroutines, record)) {
    e.ReportScriptError(msg::kSubroutineTooDeep);
    return false;
  }
  // Pushed before the jump with the position read above, because the jump changes the current file
  // and line.
  e.interp.subroutines.Push(record);
  if (!PerformJump(e, target)) {
    e.ReportScriptError(msg::kSubFailed);
    return false;
  }
  return true;
}

// Stops after the first case line that holds, so dispatch goes on with its body. For the value 5,
// ".< 3" fails and ".>= 5" matches; .els matches without a test, and "." means that no case did.
bool CommandCas(Engine& e) {
  Interpreter& in = e.interp;
  int32_t value = in.args.IntArgumentChain();
  for (;;) {
    if (!e.program.FetchLine(in.currentLine)) {
      e.ReportScriptError(msg::kCaseUnclosed);
      return false;
    }
    if (in.currentLine.empty() || in.currentLine[0] != '.') continue;
    ByteString word(in.args.Next());
    if (word == ".cas") {
      // The inner block is skipped whole, or its case lines would be tested against the outer
      // value.
      if (!SkipToBlockEnd(e)) return false;
      continue;
    }
    if (word == ".els" || word == ".") return true;
    bool matched;
    if (word == ".==" || word == ".=") {
      matched = value == in.args.IntArgumentChain();
    } else if (word == ".<") {
      matched = value < in.args.IntArgumentChain();
    } else if (word == ".>") {
      matched = value > in.args.IntArgumentChain();
    } else if (word == ".<=") {
      matched = value <= in.args.IntArgumentChain();
    } else if (word == ".>=") {
      matched = value >= in.args.IntArgumentChain();
    } else if (word == ".!=" || word == ".<>") {
      matched = value != in.args.IntArgumentChain();
    } else {
      continue;
    }
    if (matched) return true;
  }
}

bool CommandSkp(Engine& e) { return SkipToBlockEnd(e); }

}  // namespace tsumugi
