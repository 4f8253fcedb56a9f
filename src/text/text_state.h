// The text subsystem's process-wide state: the two message windows, the display's flags and
// pending area, the speeds and button modes, the escape hooks and the choice colours.
#pragma once

#include <array>
#include <cstdint>

#include "base/byte_string.h"
#include "base/rect.h"
#include "text/message_window.h"

namespace tsumugi {

struct ChoiceColours {
  ColourRef usual = 0xFFFFFF;
  ColourRef usualShadow = 0;
  ColourRef selected = 0xFFFFFF;
  ColourRef selectedShadow = 0;
  ColourRef notSelected = 0x808080;
  ColourRef notSelectedShadow = 0;
};

struct WaitButtonModes {
  int32_t left = 0;
  int32_t right = 0;
};

struct TextState {
  ChoiceColours choiceColours;
  int32_t textSpeedNormal = 100;
  int32_t textSpeedFast = 0;
  int32_t fastTextModeLeft = 1;
  int32_t fastTextModeRight = 1;
  bool instantText = false;
  WaitButtonModes continueWaitModes;
  WaitButtonModes pageWaitModes;
  std::array<ByteString, 10> escapeHooks;
  int32_t printAlign = 0;  // .tpr text about its x: 0 left, 1 centre, 2 right
  // The player's text speed: a factor in percent on the delays the game sets. Not the game's:
  // Reset leaves it.
  int32_t playerSpeedPercent = 100;

  MessageWindow window;       // the scenario's text and choices
  MessageWindow printWindow;  // .tpr's free text on the screen or an offscreen
  bool windowShown = false;
  Rect pendingTextRect;  // drawn into the window's layer, not yet on the screen (screen coords)

  void Reset() {
    ChoiceColours fresh;
    choiceColours = fresh;
    textSpeedNormal = 100;
    textSpeedFast = 0;
    fastTextModeLeft = 1;
    fastTextModeRight = 1;
    instantText = false;
    continueWaitModes = {};
    pageWaitModes = {};
    printAlign = 0;
    windowShown = false;
    pendingTextRect = {};
  }
};

}  // namespace tsumugi
