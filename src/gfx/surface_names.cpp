/*
 * Sorts a script argument into screen, offscreen or neither by comparing its prefix, then checks
 * the number that follows against the table size.
 */
#include "gfx/surface_names.h"

#include <limits>

namespace tsumugi {
namespace {

bool IsCSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// atoi without its undefined overflow: the value saturates, which leaves it out of any table.
int32_t LeadingDecimal(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsCSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int64_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // Clamping after every digit keeps the next multiplication by ten far inside 64 bits, however
    // long the digit string is.
    if (value > std::numeric_limits<int32_t>::max()) value = std::numeric_limits<int32_t>::max();
  }
  return static_cast<int32_t>(negative ? -value : value);
}

}  // namespace

SurfaceName ParseSurfaceName(std::string_view argument, int32_t offscreenCount) {
  if (argument == "screen") return {SurfaceNameKind::Screen, 0};
  if (argument.substr(0, 3) != "off") return {};
  int32_t n = LeadingDecimal(argument.substr(3));
  // With 8 offscreens, "off7" is inside, while "off8" and "off-1" are invalid but keep their
  // number.
  bool inside = n >= 0 && n < offscreenCount;
  return {inside ? SurfaceNameKind::Offscreen : SurfaceNameKind::InvalidOffscreen, n};
}

}  // namespace tsumugi
