// The 32-bit arithmetic of scenario expressions and argument chains. Scripts were written for a
// machine where integers silently wrap, so every operation wraps (computed in unsigned, never
// undefined) and the cases that would trap give a value instead.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace tsumugi {

inline int32_t WrapAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}
inline int32_t WrapSub(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b));
}
inline int32_t WrapMul(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) * static_cast<uint32_t>(b));
}
inline int32_t WrapNegate(int32_t a) { return static_cast<int32_t>(0u - static_cast<uint32_t>(a)); }

// Quotient truncated toward zero. Division by zero gives 0; INT_MIN / -1 wraps to INT_MIN.
inline int32_t SafeDivide(int32_t a, int32_t b) {
  if (b == 0) return 0;
  if (b == -1) return WrapNegate(a);
  return a / b;
}

// Remainder with the sign of the left operand. By zero gives 0; by -1 is always 0 (which also
// covers INT_MIN % -1, a trap on common hardware).
inline int32_t SafeRemainder(int32_t a, int32_t b) {
  if (b == 0 || b == -1) return 0;
  return a % b;
}

// a raised to b in floating point, truncated toward zero. Results beyond the 32-bit range
// saturate at its ends (infinities too); NaN gives 0.
inline int32_t TruncatedPower(int32_t a, int32_t b) {
  double r = std::trunc(std::pow(static_cast<double>(a), static_cast<double>(b)));
  if (std::isnan(r)) return 0;
  if (r >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(r);
}

}  // namespace tsumugi
