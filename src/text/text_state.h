// The text settings other subsystems reset at start-up and the run-time .def writes. The message
// window itself lives beside this once text display is built.
#pragma once

#include <array>
#include <cstdint>

#include "base/byte_string.h"

namespace tsumugi {

using ColorRef = uint32_t;

struct ChoiceColours {
  ColorRef usual = 0xFFFFFF;
  ColorRef usualShadow = 0;
  ColorRef selected = 0xFFFFFF;
  ColorRef selectedShadow = 0;
  ColorRef notSelected = 0x808080;
  ColorRef notSelectedShadow = 0;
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
  int32_t printAlign = 0;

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
  }
};

}  // namespace tsumugi
