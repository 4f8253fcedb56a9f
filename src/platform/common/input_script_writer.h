// --record: the player's input written as an --input script, so that a session played in a
// real window replays headless. Times are game milliseconds from the start of the run; the
// random seed comes first. Pointer moves within one millisecond are written once, at their
// last position.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace tsumugi {

class InputScriptWriter {
 public:
  // `writeLine` gets each finished line with its line feed.
  explicit InputScriptWriter(std::function<void(const std::string&)> writeLine);
  ~InputScriptWriter();

  void Begin(uint32_t origin, uint32_t seed, const std::vector<std::string>& startLines);
  bool Started() const { return started_; }
  // Every event takes the clock's value `now`.
  void Move(uint32_t now, int32_t x, int32_t y);
  void Button(uint32_t now, bool down, bool left, int32_t x, int32_t y);
  void Key(uint32_t now, bool down, int32_t code, bool alt);
  // `up`: the wheel turned away from the player.
  void Wheel(uint32_t now, bool up, int32_t x, int32_t y);
  // A gamepad button (a PadButton) and the left stick's position.
  void Pad(uint32_t now, int32_t button, bool down);
  void Stick(uint32_t now, int32_t x, int32_t y);
  void Close(uint32_t now);
  // Writes a move still held back.
  void Flush();

 private:
  void Write(uint32_t now, const std::string& event);

  std::function<void(const std::string&)> writeLine_;
  bool started_ = false;
  uint32_t origin_ = 0;
  bool movePending_ = false;
  uint32_t moveTime_ = 0;
  int32_t moveX_ = 0, moveY_ = 0;
  bool written_ = false;  // a position has been written
  bool closed_ = false;
  int32_t lastX_ = 0, lastY_ = 0;
};

}  // namespace tsumugi
