// The colour tables every table-driven pixel operation reads: the channels of each RGB555 value
// and each value scaled by a level 0..31. Built on first use, read-only afterwards.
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

struct ColourTables {
  ColourTables();

  // Entry p: the three 5-bit channels of the RGB555 value p.
  ChannelEntry channel[kRgb555Values];
  // Entry [l][p]: each channel c of p replaced by floor(l * c / 31). Two entries of levels l and
  // 31 - l add without a carry between channels, since each channel sum stays at most 31.
  uint16_t scale[kScaleLevels][kRgb555Values];
};

// The one set, built by the first call from whichever thread makes it.
const ColourTables& SharedColourTables();

}  // namespace tsumugi
