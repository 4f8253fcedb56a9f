#include "gfx/fixed_trig.h"

namespace tsumugi {

int32_t FixedSin(int32_t angle) {
  // The coefficients are single-precision constants; the polynomial itself runs in double.
  constexpr float kStep = 0.0015339809f;  // 2 pi / 4096
  constexpr float kC[9] = {1.000001f, 0.000003f,  -0.166667f, -0.000006f, 0.008332f,
                           0.000004f, -0.000196f, 0.000001f,  0.000002f};
  const int32_t a = static_cast<int32_t>(static_cast<uint32_t>(angle) & 4095u);
  const int32_t n = a < 2048 ? a : a - 2048;
  const double x = n * static_cast<double>(kStep);
  double p = 0.0;
  for (int i = 8; i >= 0; --i) p = (p + kC[i]) * x;
  // The second half-turn is the first one negated.
  return static_cast<int32_t>(a < 2048 ? p * 65536.0 : p * -65536.0);
}

int32_t FixedCos(int32_t angle) {
  return FixedSin(static_cast<int32_t>(static_cast<uint32_t>(angle) + 1024u));
}

}  // namespace tsumugi
