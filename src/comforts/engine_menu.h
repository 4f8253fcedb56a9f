// The engine menu (F1, the gamepad's Start): the player's settings as a list over the paused
// game. Up and Down pick a line, Left and Right (or a click on either half of the line, or the
// wheel) change it, Enter or a click switches, Escape, F1 or the right button close.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "comforts/player_settings.h"

namespace tsumugi {

class Surface;
class OverlayPainter;

enum class MenuItem : int32_t {
  Music,
  Sounds,
  Movies,
  Mute,
  TextSpeed,
  AutoDelay,
  SkipUnseen,
  FullScreen,
  Scale,
  Speak,
  Keys,
  Close,
};

class EngineMenu {
 public:
  static constexpr int32_t kItems = static_cast<int32_t>(MenuItem::Close) + 1;

  bool Open() const { return open_; }
  void Show() {
    open_ = true;
    keys_ = false;
  }
  void Hide() { open_ = false; }
  bool ShowingKeys() const { return keys_; }
  void HideKeys() { keys_ = false; }
  MenuItem Selected() const { return static_cast<MenuItem>(selected_); }
  void Move(int32_t step);
  void Select(int32_t index) { selected_ = index; }
  // The line under a point; -1 for none.
  static int32_t ItemAt(int32_t x, int32_t y);
  // True when x is on the right half of a line (a click there raises the value).
  static bool OnRightHalf(int32_t x);
  // Changes the selected setting by one step up (+1) or down (-1); Keys shows the key list.
  // True when a setting changed.
  bool Change(PlayerSettings& settings, int32_t step);
  void Draw(Surface& frame, OverlayPainter& painter, const PlayerSettings& settings) const;

 private:
  bool open_ = false;
  bool keys_ = false;
  int32_t selected_ = 0;
};

}  // namespace tsumugi
