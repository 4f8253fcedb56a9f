// The sine and cosine of the screen transitions in 16.16 fixed point. Angles are in 1/4096 of a
// turn; on the screen angle 0 points straight up and angles grow clockwise.
#pragma once

#include <cstdint>

namespace tsumugi {

// sin(2 pi angle / 4096) x 65536 from a ninth-degree polynomial over half a turn, truncated
// toward zero: FixedSin(1024) is 65540, FixedSin(512) is 46341. Any angle, negative too.
int32_t FixedSin(int32_t angle);
int32_t FixedCos(int32_t angle);

}  // namespace tsumugi
