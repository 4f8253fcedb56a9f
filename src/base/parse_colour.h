#pragma once

#include <cstdint>

namespace tsumugi {

// "#RRGGBB" to 0x00BBGGRR. No "#" gives black; short or odd pieces read as far as they go.
uint32_t ParseColour(const char* text);

}  // namespace tsumugi
