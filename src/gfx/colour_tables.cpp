/*
 * Fills the tables in one pass over the RGB555 values, from a small table of scaled channel
 * values.
 */
#include "gfx/colour_tables.h"

namespace tsumugi {

ColourTables::ColourTables() {
  uint16_t quotient[kScaleLevels][32];  // [level][channel value]
  for (int32_t l = 0; l < kScaleLevels; ++l) {
    // Rounds down: level 16 turns channel 20 into 320 / 31 = 10. Level 31 leaves a channel
    // unchanged, level 0 clears it.
    for (int32_t v = 0; v < 32; ++v) quotient[l][v] = static_cast<uint16_t>(l * v / 31);
  }
  for (int32_t p = 0; p < kRgb555Values; ++p) {
    int32_t r = (p >> 10) & 0x1F, g = (p >> 5) & 0x1F, b = p & 0x1F;
    channel[p] = {static_cast<uint8_t>(r), static_cast<uint8_t>(g), static_cast<uint8_t>(b)};
    for (int32_t l = 0; l < kScaleLevels; ++l) {
      // Looking up the quotients spares three divisions for each entry.
      scale[l][p] =
          static_cast<uint16_t>(quotient[l][r] << 10 | quotient[l][g] << 5 | quotient[l][b]);
    }
  }
}

const ColourTables& SharedColourTables() {
  // Static storage, not the stack: the tables take 2.1 MB.
  static const ColourTables tables;
  return tables;
}

}  // namespace tsumugi
