/*
 * Turns mouse presses, and the keys that stand in for them, into changes of the interpreter's run
 * state. A button message updates the down flags and the pointer capture first, then reaches one
 * shared press handler, where a click label goes ahead of whatever the current state would do with
 * the press. Enter and Space take the same path by way of the queue, so they act when the posted
 * message is dispatched. An accepted click leaves its position and button in the engine's input
 * state.
 */
#include "app/input_handlers.h"

#include "commands/choice_commands.h"
#include "commands/control_flow.h"
#include "commands/engine.h"
#include "commands/movie_commands.h"
#include "commands/run_state.h"
#include "commands/text_display.h"
#include "commands/wait_mark_commands.h"
#include "gfx/wait_mark.h"
#include "platform/message_queue.h"
#include "text/choices.h"

namespace tsumugi {

namespace {

enum class Button { Left, Right };

// The kind of mark follows from the wait that is ending, so callers pass the state they read
// before changing it.
void RemoveMarkOfWait(Engine& e, RunState state) {
  if (!IsClickWait(state) || !WaitMarkSetUp(e) || !WindowShown(e)) return;
  RemoveWaitMark(e, IsPageWait(state) ? WaitMarkKind::Page : WaitMarkKind::Continue);
}

void StopMovie(Engine& e) {
  StopAndCloseMovie(e);
  e.app.frame.AddDirtyArea(0, 0, 640, 480);
}

void AcceptClick(Engine& e, Button button, int32_t x, int32_t y) {
  e.input.clickX = x;
  e.input.clickY = y;
  e.input.clickBtn = button == Button::Left ? 1 : 2;
}

// The label is already the current line; the jump reports its own error.
void JumpToCurrentLine(Engine& e) {
  e.interp.runState = CommandJmp(e) ? RunState::Dispatch : RunState::Ended;
}

// The mark or movie of the state the press found goes first, then the jump. The label is copied to
// the current line before it is cleared; clearing it makes it good for one press, until it is set
// again.
void FireClickLabel(Engine& e, ClickLabel& label, Button button, int32_t x, int32_t y) {
  const RunState state = e.interp.runState;
  RemoveMarkOfWait(e, state);
  if (state == RunState::MoviePlaying) StopMovie(e);
  // The jump leaves every subroutine.
  e.interp.subroutines.Clear();
  e.interp.currentLine = label.label;
  label.label.Clear();
  AcceptClick(e, button, x, y);
  JumpToCurrentLine(e);
}

// The held flag is set before the press is judged, so it stands even when clicks are disabled for
// that button.
void OnButtonDown(Engine& e, Button button, int32_t x, int32_t y) {
  const bool left = button == Button::Left;
  InputState& input = e.input;
  const RunState state = e.interp.runState;
  // A click wait or a movie holds either button.
  const bool waitOrMovie = IsClickWaitOrMovie(state);
  // A choice holds only the left button.
  if (waitOrMovie || (left && state == RunState::ChoiceWaiting)) {
    (left ? input.leftHeldInWait : input.rightHeldInWait) = true;
  }

  ClickLabel& label = left ? input.leftClickLabel : input.rightClickLabel;
  // A label with a mode other than 0 fires in every state; with mode 0 it needs a click wait, a
  // movie or a choice. During ShowText, for instance, a mode 0 label stays set and the press goes
  // on to the switch below. The enabled flags do not hold a label back.
  if (!label.label.empty() &&
      (label.mode != 0 || waitOrMovie || state == RunState::ChoiceWaiting)) {
    FireClickLabel(e, label, button, x, y);
    return;
  }

  const bool enabled = left ? input.leftClickEnabled : input.rightClickEnabled;
  switch (state) {
    case RunState::ShowText: {
      const int32_t fastMode = left ? e.text.fastTextModeLeft : e.text.fastTextModeRight;
      // The run state stays ShowText and no click is recorded; the press only sets the flag.
      if ((fastMode == 1 || fastMode == 2) && e.text.textSpeedFast == 0) {
        e.text.instantText = true;
      }
      break;
    }
    case RunState::TextContinueWaiting:
    case RunState::ContinueWaiting:
      if (!enabled) break;
      RemoveMarkOfWait(e, state);
      AcceptClick(e, button, x, y);
      e.interp.runState =
          state == RunState::TextContinueWaiting ? RunState::ShowText : RunState::Dispatch;
      break;
    case RunState::TextPageWaiting:
    case RunState::PageWaiting:
      if (!enabled) break;
      RemoveMarkOfWait(e, state);
      // This sets a page wait apart from a continue wait: the page is cleared before text or
      // commands go on.
      ClearText(e);
      AcceptClick(e, button, x, y);
      e.interp.runState =
          state == RunState::TextPageWaiting ? RunState::ShowText : RunState::Dispatch;
      break;
    case RunState::MoviePlaying:
      if (!enabled) break;
      StopMovie(e);
      AcceptClick(e, button, x, y);
      e.interp.runState = RunState::Dispatch;
      break;
    case RunState::ChoiceWaiting:
      // The right button has no part in a choice.
      if (!left || !ChooseHovered(e)) break;
      // Reached only when ChooseHovered took a choice; otherwise the wait goes on and no click is
      // recorded.
      AcceptClick(e, button, x, y);
      JumpToCurrentLine(e);
      break;
    default:
      break;
  }
}

// MAKELPARAM keeps 16 bits of each coordinate, and the handlers read them back unsigned.
int32_t Word(int32_t v) { return v & 0xFFFF; }

}  // namespace

void OnLeftButtonDown(Engine& e, int32_t x, int32_t y) { OnButtonDown(e, Button::Left, x, y); }

void OnRightButtonDown(Engine& e, int32_t x, int32_t y) { OnButtonDown(e, Button::Right, x, y); }

// The pointer is captured from the first button down to the last one up. Left down, right down,
// left up keeps the capture, because the right button is still down; its release ends it.
void HandleButtonMessage(Engine& e, const Message& m) {
  InputState& input = e.input;
  Pointer& pointer = *e.platform.pointer;
  // A negative coordinate does not survive the masking: -5 arrives here as 65531.
  const int32_t x = Word(m.a), y = Word(m.b);
  switch (m.id) {
    case MessageId::LButtonDown:
      input.leftButtonDown = true;
      if (!input.rightButtonDown) pointer.Capture(true);
      OnLeftButtonDown(e, x, y);
      break;
    case MessageId::LButtonUp:
      input.leftButtonDown = false;
      if (!input.rightButtonDown) pointer.Capture(false);
      input.leftHeldInWait = false;
      break;
    case MessageId::RButtonDown:
      input.rightButtonDown = true;
      if (!input.leftButtonDown) pointer.Capture(true);
      OnRightButtonDown(e, x, y);
      break;
    case MessageId::RButtonUp:
      input.rightButtonDown = false;
      if (!input.leftButtonDown) pointer.Capture(false);
      input.rightHeldInWait = false;
      break;
    default:
      break;
  }
}

void OnKeyDown(Engine& e, int32_t key, bool repeat) {
  int32_t x = 0, y = 0;
  e.platform.pointer->GetPosition(x, y);
  switch (key) {
    case vk::kReturn:
      // Held keys repeat, buttons do not: only the first press clicks.
      if (!repeat) e.queue.Post(MessageId::LButtonDown, Word(x), Word(y));
      break;
    case vk::kSpace:
      if (!repeat) e.queue.Post(MessageId::RButtonDown, Word(x), Word(y));
      break;
    case vk::kLeft:
      // Arrow keys act on automatic repeats too, so holding one keeps moving the pointer in steps
      // of 16.
      e.platform.pointer->SetPosition(x - 16, y);
      break;
    case vk::kUp:
      e.platform.pointer->SetPosition(x, y - 16);
      break;
    case vk::kRight:
      e.platform.pointer->SetPosition(x + 16, y);
      break;
    case vk::kDown:
      e.platform.pointer->SetPosition(x, y + 16);
      break;
    default:
      break;
  }
}

void OnKeyUp(Engine& e, int32_t key) {
  if (key != vk::kReturn && key != vk::kSpace) return;
  int32_t x = 0, y = 0;
  e.platform.pointer->GetPosition(x, y);
  e.queue.Post(key == vk::kReturn ? MessageId::LButtonUp : MessageId::RButtonUp, Word(x), Word(y));
}

}  // namespace tsumugi
