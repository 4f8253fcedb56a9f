/*
 * Text is shown one character or escape per tick, click waits are set up and run, and the message
 * window is shown or hidden. ShowTextStep eats the front of the interpreter's current line and
 * changes the run state when an escape asks for a wait or a hook, or when the text ends.
 * Characters are drawn into the window first; pendingTextRect, in screen coordinates, collects
 * what has not reached the display, until a character, FlushText or CommandTsw presents it.
 * Wherever text is presented over part of the screen, the pictures beneath are restored first, or
 * they would cover it.
 */
#include "commands/text_display.h"

#include <algorithm>

#include "base/integer_arithmetic.h"
#include "base/messages.h"
#include "commands/control_flow.h"
#include "commands/engine.h"
#include "commands/run_state.h"
#include "commands/staging.h"
#include "commands/wait_mark_commands.h"
#include "gfx/wait_mark.h"

namespace tsumugi {

namespace {

// A tick of a click wait sleeps this long before it looks at the mark.
constexpr uint32_t kWaitingSleepMs = 2;

// The part of a screen rectangle that is on the screen.
Rect OnScreen(Engine& e, const Rect& r) {
  return IntersectRect(r, {0, 0, e.gfx.display.Width(), e.gfx.display.Height()});
}

void AddDirty(Engine& e, const Rect& r) { e.app.frame.AddDirtyRect(OnScreen(e, r)); }

// Copies the area of the picture layer onto `to`: what lies under the text.
void RestorePictures(Engine& e, Surface& to, const Rect& area) {
  const Rect a = OnScreen(e, area);
  if (IsRectEmpty(a)) return;
  to.Copy(a.left, a.top, a.Width(), a.Height(), e.gfx.screen, a.left, a.top);
}

bool IsFast(Engine& e) {
  const TextState& t = e.text;
  const InputState& in = e.input;
  auto fast = [](bool down, int32_t mode, bool heldInWait) {
    return down && ((mode == 1 && !heldInWait) || mode == 2);
  };
  return fast(in.leftButtonDown, t.fastTextModeLeft, in.leftHeldInWait) ||
         fast(in.rightButtonDown, t.fastTextModeRight, in.rightHeldInWait);
}

void DrawCharacter(Engine& e, const char* bytes, size_t length, int32_t delay) {
  TextState& t = e.text;
  MessageWindow& window = t.window;
  char one[3] = {};
  for (size_t i = 0; i < length; ++i) one[i] = bytes[i];
  Rect r;
  window.DrawText(one, false, &r);
  const Rect onScreen = OffsetRect(r, window.WindowX(), window.WindowY());
  t.pendingTextRect = UnionRect(t.pendingTextRect, onScreen);
  // Instant text neither presents nor ends the step: the characters pile up in pendingTextRect and
  // appear together at the next flush.
  if (t.instantText) return;
  if (t.windowShown) {
    Surface& surface = StagingSurface(e);
    RestorePictures(e, surface, onScreen);
    window.SetTarget(&surface);
    window.PresentRect(r);
    AddDirty(e, t.pendingTextRect);
    t.pendingTextRect = {};
  }
  e.EndStep();
  // Added after EndStep, which turns the accumulated wait into the frame period and zeroes it. The
  // delay thus counts towards the next step, holding back the next character rather than this one.
  e.AddWait(delay);
}

// A hook escape: the rest of the line waits on the subroutine stack while the hook's target
// runs; ".sub exit" brings it back.
bool CallHook(Engine& e, int32_t k) {
  Interpreter& in = e.interp;
  in.runState = RunState::Dispatch;
  SUBSTACKDATA record;
  record.file = e.program.CurrentFileKey();
  record.line = e.program.CurrentLineNumber();
  record.resumeText = 1;
  record.text = in.currentLine;
  // The room is checked before the push, so a refused call leaves the stack as it was.
  if (!HasRoomFor(in.subroutines, record)) {
    e.ReportScriptError(msg::kSubroutineTooDeep);
    return false;
  }
  in.subroutines.Push(record);
  const ByteString target(e.text.escapeHooks[k]);
  // The same words as .sub takes.
  if (target == "exit") return SubroutineExit(e);
  if (target == "delete") {
    // The record just pushed goes too, so nothing is left that would return to this line.
    in.subroutines.Clear();
    return true;
  }
  if (!PerformJump(e, target)) {
    e.ReportScriptError(msg::kSubFailed);
    return false;
  }
  return true;
}

// Other modes leave the button as it is; 3 never gets here, because WaitSetupStep skips the wait
// for it.
void ApplyButtonMode(int32_t mode, bool& enabled) {
  if (mode == 0 || mode == 1) {
    enabled = true;
  } else if (mode == 2) {
    enabled = false;
  }
}

}  // namespace

bool WindowShown(Engine& e) { return e.text.windowShown; }

// Draws straight onto the display, not a staged surface. While the window is hidden, the pending
// rectangle is kept for CommandTsw.
void FlushText(Engine& e) {
  TextState& t = e.text;
  if (!t.windowShown) return;
  MessageWindow& window = t.window;
  RestorePictures(e, e.gfx.display, t.pendingTextRect);
  window.SetTarget(&e.gfx.display);
  window.PresentRect(
      OffsetRect(t.pendingTextRect, WrapNegate(window.WindowX()), WrapNegate(window.WindowY())));
  AddDirty(e, t.pendingTextRect);
  t.pendingTextRect = {};
}

void ClearText(Engine& e) {
  TextState& t = e.text;
  MessageWindow& window = t.window;
  t.pendingTextRect = {};
  // Taken before Clear, while the window still knows which area its text covers.
  const Rect u = OffsetRect(window.TextRect(), window.WindowX(), window.WindowY());
  window.Clear();
  AddDirty(e, u);
  RestorePictures(e, e.gfx.display, u);
}

// Handles one item and returns; what is left of the line is the only record of progress. For
// "ab\tc", two ticks draw a and b, the third drops "\t" and sets up a page wait, and "c" stays for
// when the text resumes.
bool ShowTextStep(Engine& e) {
  Interpreter& in = e.interp;
  TextState& t = e.text;
  int32_t delay = IsFast(e) ? t.textSpeedFast : t.textSpeedNormal;
  // A faster speed shortens the delay; a delay of 0 (instant text) stays 0.
  if (t.playerSpeedPercent != 100 && delay > 0) {
    // A delay of 30 at 150 percent becomes 20. The lower limit of 1 matters: 3 at 400 percent
    // would round down to 0 and switch instant text on.
    delay = std::max<int32_t>(
        1, static_cast<int32_t>(static_cast<int64_t>(delay) * 100 / t.playerSpeedPercent));
  }
  // The flag outlasts this tick: one delay of 0, say from a held button with a fast speed of 0,
  // makes the following text instant until WaitSetupStep clears it.
  if (delay == 0) t.instantText = true;

  ByteString& line = in.currentLine;
  const char* p = line.c_str();
  switch (p[0]) {
    case '\0':
      in.runState = RunState::Dispatch;
      return true;
    case '\n':
      line.DropFront(1);
      t.window.NewLine();
      return true;
    case '\\':
      break;
    default: {
      if (e.settings.wordWrap && t.window.WrapBeforeWord(p)) {
        line.DropFront(1);
        return true;
      }
      uint16_t code = 0;
      size_t length = NextSjisChar(p, code);
      DrawCharacter(e, p, length, delay);
      line.DropFront(length);
      return true;
    }
  }

  // An escape. The capital forms take a line feed right after them along.
  const char c = p[1];
  // With a line feed behind it, "\N" drops 3 bytes and starts one new line; "\n" drops 2, so the
  // feed then starts a second one.
  const size_t withFeed = c != '\0' && p[2] == '\n' ? 3 : 2;
  switch (c) {
    case '\0':
    case 'd':
    case 'D':
      in.runState = RunState::Dispatch;
      return true;
    case '\n':
    case 'n':
      line.DropFront(2);
      t.window.NewLine();
      return true;
    case 'N':
      line.DropFront(withFeed);
      t.window.NewLine();
      return true;
    case 'c':
    case 'C':
      line.DropFront(c == 'c' ? 2 : withFeed);
      in.runState = RunState::TextContinueWaitSetup;
      // Ending the step lets the last character's delay run out before the wait is set up.
      e.EndStep();
      return true;
    case 't':
    case 'T':
      line.DropFront(c == 't' ? 2 : withFeed);
      in.runState = RunState::TextPageWaitSetup;
      e.EndStep();
      return true;
    default:
      break;
  }
  if (c >= '0' && c <= '9') {
    // Dropped before the call, because CallHook saves the current line as the text to resume.
    line.DropFront(withFeed);
    return CallHook(e, c - '0');
  }
  // Any other character after a backslash is shown as itself.
  uint16_t code = 0;
  size_t length = NextSjisChar(p + 1, code);
  DrawCharacter(e, p + 1, length, delay);
  line.DropFront(1 + length);
  return true;
}

void WaitSetupStep(Engine& e) {
  Interpreter& in = e.interp;
  const RunState state = in.runState;
  const bool page = IsPageWait(state);
  const bool fromText =
      state == RunState::TextContinueWaitSetup || state == RunState::TextPageWaitSetup;
  WaitButtonModes modes;
  if (fromText) {
    modes = page ? e.text.pageWaitModes : e.text.continueWaitModes;
  } else {
    modes.left = in.args.IntArgument();
    modes.right = in.args.IntArgument();
  }
  // Mode 1 with its button already down, or mode 3 on either button, skips the wait. A page wait
  // still clears the page, but nothing is flushed and instant text stays on.
  if ((modes.left == 1 && e.input.leftButtonDown) ||
      (modes.right == 1 && e.input.rightButtonDown) || modes.left == 3 || modes.right == 3) {
    if (page) ClearText(e);
    in.runState = fromText ? RunState::ShowText : RunState::Dispatch;
    return;
  }
  ApplyButtonMode(modes.left, e.input.leftClickEnabled);
  ApplyButtonMode(modes.right, e.input.rightClickEnabled);
  FlushText(e);
  e.text.instantText = false;
  if (WaitMarkSetUp(e) && WindowShown(e)) {
    PlaceWaitMark(e, page ? WaitMarkKind::Page : WaitMarkKind::Continue);
  }
  switch (state) {
    case RunState::TextContinueWaitSetup:
      in.runState = RunState::TextContinueWaiting;
      break;
    case RunState::TextPageWaitSetup:
      in.runState = RunState::TextPageWaiting;
      break;
    case RunState::ContinueWaitSetup:
      in.runState = RunState::ContinueWaiting;
      break;
    default:
      in.runState = RunState::PageWaiting;
      break;
  }
}

void WaitingStep(Engine& e) {
  e.platform.clock->Sleep(kWaitingSleepMs);
  if (WaitMarkSetUp(e) && WindowShown(e)) {
    AnimateWaitMark(e, IsPageWait(e.interp.runState) ? WaitMarkKind::Page : WaitMarkKind::Continue);
  }
}

// Gives 0 outside a click wait and the whole limit when no mark has to be animated; otherwise the
// mark's next change sets the bound.
uint32_t IdleWaitingTicks(Engine& e, uint32_t from, uint32_t longest) {
  if (!IsClickWait(e.interp.runState)) return 0;
  if (!WaitMarkSetUp(e) || !WindowShown(e)) return longest;
  return MarkStillFor(e, from, kWaitingSleepMs, longest);
}

bool CommandTsw(Engine& e) {
  TextState& t = e.text;
  if (t.windowShown) {
    FlushText(e);
    e.EndStep();
    return true;
  }
  t.windowShown = true;
  Surface& surface = StagingSurface(e);
  t.window.SetTarget(&surface);
  t.window.PresentAll();
  // This rectangle covers the whole text after a hide, since CommandThd stores it there and
  // DrawCharacter widens it while the window is hidden.
  AddDirty(e, t.pendingTextRect);
  t.pendingTextRect = {};
  e.EndStep();
  return true;
}

bool CommandThd(Engine& e) {
  TextState& t = e.text;
  if (!t.windowShown) return true;
  t.windowShown = false;
  MessageWindow& window = t.window;
  const Rect u = OffsetRect(window.TextRect(), window.WindowX(), window.WindowY());
  t.pendingTextRect = u;
  RestorePictures(e, StagingSurface(e), u);
  AddDirty(e, u);
  e.EndStep();
  return true;
}

}  // namespace tsumugi
