// The span of a play that the MCI devices take: from `from` up to `to` of the medium.
#pragma once

#include <algorithm>
#include <cstdint>

namespace tsumugi {

// Where a play from `from` up to `to` (negative: the end) ends on a medium of `length` ms;
// false when the span does not lie within the medium the right way round.
inline bool PlayEnd(uint32_t length, uint32_t from, int64_t to, uint32_t& end) {
  end = to < 0 ? length : static_cast<uint32_t>(std::min<int64_t>(to, UINT32_MAX));
  return from <= length && end <= length && from <= end;
}

}  // namespace tsumugi
