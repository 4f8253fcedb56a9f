// The colour tables every table-driven pixel operation reads: the channels of each RGB555 value
// and each value scaled by a level 0..31. Filled once at start-up, read-only afterwards.
#pragma once

#include <cstdint>

namespace tsumugi {

struct ChannelEntry {
  uint8_t red;
  uint8_t green;
  uint8_t blue;
};

inline constexpr int32_t kScaleLevels = 32;
inline constexpr int32_t kRgb555Values = 32768;

// Entry p: the three 5-bit channels of the RGB555 value p.
extern ChannelEntry ChannelTable[kRgb555Values];
// Entry [l][p]: each channel c of p replaced by floor(l * c / 31). Two entries of levels l and
// 31 - l add without a carry between channels, since each channel sum stays at most 31.
extern uint16_t ScaleTable[kScaleLevels][kRgb555Values];

// Fills both tables. Always succeeds: the level x value quotients live on the stack.
bool BuildColourTables();

}  // namespace tsumugi
