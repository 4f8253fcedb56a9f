/*
 * Keeps the seen positions as a sorted set and packs them as small distances between neighbours.
 * The size and hash of the scenario travel with them, and binding to a scenario with another size
 * or hash empties the set. Decoding therefore has to come before binding, or the stored lines
 * would go unchecked.
 */
#include "comforts/seen_lines.h"

#include <cstring>

namespace tsumugi {

namespace {

constexpr char kMagic[] = "TSEEN1";
constexpr size_t kMagicSize = 6;

uint32_t Fnv1a(const uint8_t* data, size_t size) {
  uint32_t h = 2166136261u;
  for (size_t i = 0; i < size; ++i) h = (h ^ data[i]) * 16777619u;
  return h;
}

// Seven bits a byte, lowest first, with the top bit set on all but the last byte: 300 becomes AC
// 02.
void PutNumber(ByteBuffer& out, uint32_t v) {
  while (v >= 0x80) {
    out.AppendByte(static_cast<uint8_t>(v | 0x80));
    v >>= 7;
  }
  out.AppendByte(static_cast<uint8_t>(v));
}

bool GetNumber(const uint8_t*& p, const uint8_t* end, uint32_t& v) {
  v = 0;
  // Five groups of seven bits are enough for 32 bits; a number that goes on longer is refused.
  for (int shift = 0; shift < 35; shift += 7) {
    if (p == end) return false;
    const uint8_t b = *p++;
    v |= static_cast<uint32_t>(b & 0x7F) << shift;
    if ((b & 0x80) == 0) return true;
  }
  return false;
}

}  // namespace

void SeenLines::BindTo(const ByteBuffer& code) {
  const uint32_t size = static_cast<uint32_t>(code.size());
  const uint32_t hash = Fnv1a(code.data(), code.size());
  if (size != codeSize_ || hash != codeHash_) {
    // Dropping lines is itself a change to the record; with none to drop it counts as unchanged.
    changed_ = !lines_.empty();
    lines_.clear();
  }
  codeSize_ = size;
  codeHash_ = hash;
}

void SeenLines::Add(uint32_t position) {
  if (lines_.insert(position).second) changed_ = true;
}

bool SeenLines::Decode(const ByteBuffer& bytes) {
  lines_.clear();
  const uint8_t* p = bytes.data();
  const uint8_t* end = p + bytes.size();
  if (bytes.size() < kMagicSize || std::memcmp(p, kMagic, kMagicSize) != 0) return false;
  p += kMagicSize;
  uint32_t size = 0, hash = 0, count = 0;
  if (!GetNumber(p, end, size) || !GetNumber(p, end, hash) || !GetNumber(p, end, count)) {
    return false;
  }
  std::set<uint32_t> lines;
  uint64_t position = 0;
  for (uint32_t i = 0; i < count; ++i) {
    uint32_t step = 0;
    // Only the first distance may be 0, for a line at position 0; later a 0 would mean a
    // duplicate.
    if (!GetNumber(p, end, step) || (i > 0 && step == 0)) return false;
    position += step;
    // The sum is 64-bit, so a huge distance cannot wrap round and slip under the limit.
    if (position > size) return false;
    lines.insert(lines.end(), static_cast<uint32_t>(position));
  }
  if (p != end) return false;
  codeSize_ = size;
  codeHash_ = hash;
  lines_ = std::move(lines);
  changed_ = false;
  return true;
}

ByteBuffer SeenLines::Encode() {
  ByteBuffer out;
  out.Append(kMagic, kMagicSize);
  PutNumber(out, codeSize_);
  PutNumber(out, codeHash_);
  PutNumber(out, static_cast<uint32_t>(lines_.size()));
  uint32_t previous = 0;
  for (uint32_t position : lines_) {
    PutNumber(out, position - previous);
    previous = position;
  }
  changed_ = false;
  return out;
}

}  // namespace tsumugi
