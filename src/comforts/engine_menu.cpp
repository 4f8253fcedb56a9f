/*
 * Holds the settings menu's layout, its selection and the rules for changing each setting. Move
 * and ItemAt find a row from keys or the mouse, Change alters the setting of the selected row in
 * the caller's PlayerSettings, and Draw paints the rows from those same settings. Row numbers,
 * labels and MenuItem values share one order. The menu neither applies nor saves anything: Change
 * returns true when a setting was altered, and Comforts acts on that.
 */
#include "comforts/engine_menu.h"

#include <algorithm>
#include <string>

#include "base/text_encoding.h"
#include "comforts/overlay_painter.h"
#include "gfx/surface.h"

namespace tsumugi {

namespace {

// Fixed pixels in the display's coordinates, used by both Draw and ItemAt, so what is clicked is
// what was drawn.
constexpr Rect kPanel{100, 40, 540, 440};
// kValueX is where the values are drawn and also where the right half begins for OnRightHalf.
constexpr int32_t kFirstRow = 84, kRowHeight = 28, kLeft = 124, kValueX = 360;

// Indexed by the MenuItem value, so a new item needs its label at the same position.
const char* const kLabels[] = {"Music volume",     "Sound volume", "Movie volume",
                               "Mute (M)",         "Text speed",   "Auto delay",
                               "Skip unseen text", "Full screen",  "Window scale",
                               "Read aloud",       "Keys",         "Close (Esc, F1)"};

// Plain text with no link to the handlers; it has to be kept in step with Comforts::TakeKey and
// TakePad.
const char* const kKeyList[] = {
    "Ctrl held    skip",
    "Tab          skip mode on / off",
    "A            auto mode on / off",
    "Wheel up, PageUp, Shift+Up   history",
    "- / +        master volume",
    "M            mute",
    "F1           this menu",
    "Print Screen, F9   screenshot",
    "Pad: A B = buttons, X skip, Y history,",
    "     Start menu, Back auto",
};

std::string Percent(int32_t v) { return std::to_string(v) + " %"; }
std::string OnOff(bool v) { return v ? "on" : "off"; }

std::string ValueOf(MenuItem item, const PlayerSettings& s) {
  switch (item) {
    case MenuItem::Music:
      return Percent(s.music);
    case MenuItem::Sounds:
      return Percent(s.sounds);
    case MenuItem::Movies:
      return Percent(s.movies);
    case MenuItem::Mute:
      return OnOff(s.mute);
    case MenuItem::TextSpeed:
      return Percent(s.textSpeed);
    case MenuItem::AutoDelay:
      return std::to_string(s.autoDelay) + " ms + " + std::to_string(s.autoPerChar) + " ms/char";
    case MenuItem::SkipUnseen:
      return OnOff(s.skipUnseen);
    case MenuItem::FullScreen:
      return OnOff(s.fullScreen);
    case MenuItem::Scale:
      return s.scale == 0 ? std::string("largest") : std::to_string(s.scale) + " x";
    case MenuItem::Speak:
      return OnOff(s.speak);
    // Keys and Close have no value, and Draw leaves out the empty string.
    default:
      return {};
  }
}

// Returns whether the value moved, so a step at the limit causes no save: with a top of 100, 95 +
// 10 becomes 100 and returns true, and the next step returns false.
bool Step(int32_t& value, int32_t step, int32_t low, int32_t high) {
  const int32_t next = std::clamp(value + step, low, high);
  if (next == value) return false;
  value = next;
  return true;
}

}  // namespace

// Also leaves the key list. Adding kItems before the remainder keeps it from going negative: one
// up from row 0 gives the last row.
void EngineMenu::Move(int32_t step) {
  keys_ = false;
  selected_ = (selected_ + step + kItems) % kItems;
}

int32_t EngineMenu::ItemAt(int32_t x, int32_t y) {
  // The check against kFirstRow is needed because division rounds towards zero: a y just above the
  // rows would otherwise count as row 0. A y of 150 gives 66 / 28, row 2.
  if (x < kPanel.left || x >= kPanel.right || y < kFirstRow) return -1;
  const int32_t row = (y - kFirstRow) / kRowHeight;
  return row < kItems ? row : -1;
}

bool EngineMenu::OnRightHalf(int32_t x) { return x >= kValueX; }

bool EngineMenu::Change(PlayerSettings& s, int32_t step) {
  switch (Selected()) {
    case MenuItem::Music:
      return Step(s.music, 10 * step, 0, 100);
    case MenuItem::Sounds:
      return Step(s.sounds, 10 * step, 0, 100);
    case MenuItem::Movies:
      return Step(s.movies, 10 * step, 0, 100);
    case MenuItem::Mute:
      // Switches flip whichever way the step points, so left, right and both mouse halves do the
      // same.
      s.mute = !s.mute;
      return true;
    case MenuItem::TextSpeed:
      return Step(s.textSpeed, 25 * step, 50, 200);
    case MenuItem::AutoDelay:
      return Step(s.autoDelay, 250 * step, 0, 10000);
    case MenuItem::SkipUnseen:
      s.skipUnseen = !s.skipUnseen;
      return true;
    case MenuItem::FullScreen:
      s.fullScreen = !s.fullScreen;
      return true;
    case MenuItem::Scale:
      // 0 is a real choice here, shown as "largest", and not an unset value.
      return Step(s.scale, step, 0, 8);
    case MenuItem::Speak:
      s.speak = !s.speak;
      return true;
    case MenuItem::Keys:
      // Keys and Close return false because no setting changed and there is nothing to save. Close
      // just clears open_; the scenario clock is resumed by Comforts::CloseOverlay.
      keys_ = !keys_;
      return false;
    case MenuItem::Close:
      open_ = false;
      return false;
  }
  return false;
}

void EngineMenu::Draw(Surface& frame, OverlayPainter& painter,
                      const PlayerSettings& settings) const {
  OverlayPainter::Panel(frame, kPanel);
  painter.SetFont({}, 16);
  painter.DrawText(frame, kLeft, kPanel.top + 12, ByteString("tsumugi"), 0x80E0FF);
  // The key list takes the place of the rows, though the selection stays on Keys, so changing it
  // again brings the rows back.
  if (keys_) {
    int32_t y = kFirstRow;
    for (const char* line : kKeyList) {
      painter.DrawText(frame, kLeft, y, ByteString(line), 0xFFFFFF);
      y += kRowHeight;
    }
    return;
  }
  for (int32_t i = 0; i < kItems; ++i) {
    const int32_t y = kFirstRow + i * kRowHeight;
    const bool selected = i == selected_;
    // The bar is blended in before the text, which would otherwise be tinted by it. It starts 4
    // pixels above the text's y and is one row high, so neighbouring rows stay clear of it.
    if (selected)
      frame.BlendFill(kPanel.left + 8, y - 4, kPanel.Width() - 16, kRowHeight, 0xA06030, 160);
    const ColourRef colour = selected ? 0x80FFFF : 0xFFFFFF;
    painter.DrawText(frame, kLeft, y, ByteString(kLabels[i]), colour);
    const std::string value = ValueOf(static_cast<MenuItem>(i), settings);
    if (!value.empty()) {
      painter.DrawText(frame, kValueX, y, ByteString(Utf8ToCp932(value).c_str()), colour);
    }
  }
}

}  // namespace tsumugi
