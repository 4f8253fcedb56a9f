/*
 * Turns input events into script lines, each a time, a space and the event, and passes them to the
 * `writeLine_` callback. Events before Begin are dropped. A pointer move waits in a single pending
 * slot; a move at another time, another kind of event or the destructor flushes it, which keeps
 * the lines in the order of the input.
 */
#include "platform/common/input_script_writer.h"

#include "platform/common/key_names.h"

namespace tsumugi {

InputScriptWriter::InputScriptWriter(std::function<void(const std::string&)> writeLine)
    : writeLine_(std::move(writeLine)) {}

// The last held move is written here, so whatever `writeLine_` refers to must outlive the writer.
InputScriptWriter::~InputScriptWriter() { Flush(); }

void InputScriptWriter::Begin(uint32_t origin, uint32_t seed,
                              const std::vector<std::string>& startLines) {
  origin_ = origin;
  started_ = true;
  writeLine_("# recorded by tsumugi --record\n");
  writeLine_("0 seed " + std::to_string(seed) + "\n");
  for (const std::string& line : startLines) writeLine_("0 " + line + "\n");
}

void InputScriptWriter::Write(uint32_t now, const std::string& event) {
  // Unsigned subtraction stays right when the clock wraps: origin 4294967290 and now 10 give 16.
  writeLine_(std::to_string(now - origin_) + " " + event + "\n");
}

void InputScriptWriter::Flush() {
  if (!movePending_) return;
  movePending_ = false;
  // A move to the position last written adds nothing: after "down left 100 200", a move to 100 200
  // is dropped. `written_` lets a first move to 0 0 through, although `lastX_` and `lastY_` start
  // at 0.
  if (written_ && moveX_ == lastX_ && moveY_ == lastY_) return;
  Write(moveTime_, "move " + std::to_string(moveX_) + " " + std::to_string(moveY_));
  written_ = true;
  lastX_ = moveX_;
  lastY_ = moveY_;
}

void InputScriptWriter::Move(uint32_t now, int32_t x, int32_t y) {
  if (!started_) return;
  if (movePending_ && moveTime_ != now) Flush();
  movePending_ = true;
  moveTime_ = now;
  moveX_ = x;
  moveY_ = y;
}

void InputScriptWriter::Button(uint32_t now, bool down, bool left, int32_t x, int32_t y) {
  if (!started_) return;
  Flush();
  Write(now, std::string(down ? "down " : "up ") + (left ? "left " : "right ") + std::to_string(x) +
                 " " + std::to_string(y));
  written_ = true;
  lastX_ = x;
  lastY_ = y;
}

void InputScriptWriter::Key(uint32_t now, bool down, int32_t code, bool alt) {
  if (!started_) return;
  std::string name = KeyNameFromVirtualKey(code);
  // Leaves before Flush, so a key without a name does not split up moves of the same millisecond.
  if (name.empty()) return;
  Flush();
  Write(now, std::string(down ? "keydown " : "keyup ") + (alt ? "Alt+" : "") + name);
}

void InputScriptWriter::Wheel(uint32_t now, bool up, int32_t x, int32_t y) {
  if (!started_) return;
  Flush();
  Write(now, std::string("wheel ") + (up ? "up " : "down ") + std::to_string(x) + " " +
                 std::to_string(y));
  written_ = true;
  lastX_ = x;
  lastY_ = y;
}

void InputScriptWriter::Pad(uint32_t now, int32_t button, bool down) {
  if (!started_) return;
  Flush();
  Write(now, "pad " + PadButtonName(button) + (down ? " down" : " up"));
}

void InputScriptWriter::Stick(uint32_t now, int32_t x, int32_t y) {
  if (!started_) return;
  Flush();
  Write(now, "stick " + std::to_string(x) + " " + std::to_string(y));
}

void InputScriptWriter::Close(uint32_t now) {
  // The close box and the quit request that follows it are one close.
  if (!started_ || closed_) return;
  Flush();
  Write(now, "close");
  closed_ = true;
}

}  // namespace tsumugi
