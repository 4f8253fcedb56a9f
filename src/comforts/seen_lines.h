// The lines of one game the player has seen, kept between runs: the positions of text lines in
// the compiled scenario, bound to the scenario they came from (a changed scenario starts over).
#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "base/byte_buffer.h"

namespace tsumugi {

class SeenLines {
 public:
  // Binds the record to a scenario; lines loaded for another one are dropped.
  void BindTo(const ByteBuffer& code);
  bool Has(uint32_t position) const { return lines_.count(position) != 0; }
  void Add(uint32_t position);
  bool Changed() const { return changed_; }

  // "TSEEN1", the scenario's size and hash, the count, then the positions in ascending order,
  // each the distance from the previous one as a base-128 number. False (and empty) for bytes
  // that are not such a record.
  bool Decode(const ByteBuffer& bytes);
  ByteBuffer Encode();

 private:
  uint32_t codeSize_ = 0, codeHash_ = 0;
  std::set<uint32_t> lines_;
  bool changed_ = false;
};

}  // namespace tsumugi
