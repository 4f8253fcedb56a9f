#include "packed_file_writer.h"

#include <algorithm>
#include <array>

namespace tsumugi {
namespace {

constexpr size_t kMinMatch = 3;
constexpr size_t kMaxMatch = 18;
constexpr size_t kMinDistance = 3;
constexpr size_t kMaxDistance = 4098;
// Chain links live in a ring larger than the window, so a link within reach is never stale.
constexpr size_t kRingSize = 8192;
constexpr size_t kHashBits = 15;
// Candidates looked at per position; the window holds at most 4096 of them, and input that
// fills a chain that long (long runs) finds a full-length match near its head.
constexpr int kMaxChain = 1024;
// What each token costs in the file, flag bit included.
constexpr uint64_t kLiteralBits = 9;
constexpr uint64_t kMatchBits = 17;

struct Match {
  uint8_t length = 0;  // 0: none
  uint16_t distance = 0;
};

uint32_t Hash3(const uint8_t* p) {
  uint32_t v = uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16;
  return (v * 2654435761u) >> (32 - kHashBits);
}

// The longest back-reference at every position, found through hash chains of 3-byte prefixes.
std::vector<Match> FindMatches(const uint8_t* data, size_t size) {
  std::vector<Match> matches(size);
  if (size < kMinMatch) return matches;
  std::vector<int64_t> head(size_t{1} << kHashBits, -1);
  std::array<int64_t, kRingSize> links;
  links.fill(-1);
  for (size_t i = 0; i + kMinMatch <= size; ++i) {
    uint32_t h = Hash3(data + i);
    size_t limit = std::min(kMaxMatch, size - i);
    size_t best = 0;
    size_t bestDistance = 0;
    int steps = 0;
    for (int64_t q = head[h]; q >= 0 && steps < kMaxChain; q = links[size_t(q) % kRingSize]) {
      size_t distance = i - size_t(q);
      if (distance > kMaxDistance) break;
      ++steps;
      if (distance < kMinDistance) continue;
      const uint8_t* a = data + q;
      const uint8_t* b = data + i;
      if (a[best] != b[best]) continue;
      size_t n = 0;
      while (n < limit && a[n] == b[n]) ++n;
      if (n > best) {
        best = n;
        bestDistance = distance;
        if (n == limit) break;
      }
    }
    if (best >= kMinMatch) {
      matches[i] = {static_cast<uint8_t>(best), static_cast<uint16_t>(bestDistance)};
    }
    links[i % kRingSize] = head[h];
    head[h] = static_cast<int64_t>(i);
  }
  return matches;
}

void PutU32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

}  // namespace

bool PackFile(const uint8_t* data, size_t size, std::string_view name, std::vector<uint8_t>& out) {
  out.clear();
  if (uint64_t{size} > kMaxPackableSize) return false;
  std::vector<Match> matches = FindMatches(data, size);

  // Every token has a fixed cost, so the cheapest parse is found exactly from the end backwards:
  // a match of length L also gives matches of every shorter length at the same distance.
  std::vector<uint64_t> cost(size + 1, 0);
  std::vector<uint8_t> take(size, 0);  // 0: literal, otherwise the match length used
  for (size_t i = size; i-- > 0;) {
    cost[i] = cost[i + 1] + kLiteralBits;
    for (size_t length = kMinMatch; length <= matches[i].length; ++length) {
      uint64_t c = cost[i + length] + kMatchBits;
      if (c <= cost[i]) {
        cost[i] = c;
        take[i] = static_cast<uint8_t>(length);
      }
    }
  }

  std::vector<uint8_t> flags;
  std::vector<uint8_t> tokens;
  size_t count = 0;
  for (size_t i = 0; i < size; ++count) {
    if (count % 8 == 0) flags.push_back(0);
    if (take[i] == 0) {
      flags.back() |= static_cast<uint8_t>(1u << (count % 8));
      tokens.push_back(data[i++]);
      continue;
    }
    uint32_t word = uint32_t(take[i] - kMinMatch) | uint32_t(matches[i].distance - kMinDistance)
                                                        << 4;
    tokens.push_back(static_cast<uint8_t>(word));
    tokens.push_back(static_cast<uint8_t>(word >> 8));
    i += take[i];
  }

  constexpr size_t kHeaderSize = 16;
  constexpr size_t kInfoSize = 20;
  size_t nameSize = name.size() + 1;
  out.assign(kHeaderSize + kInfoSize + nameSize, 0);
  std::copy_n("GPLP", 4, out.begin());
  PutU32(out.data() + 12, kInfoSize);
  uint8_t* info = out.data() + kHeaderSize;
  PutU32(info + 4, static_cast<uint32_t>(nameSize));
  PutU32(info + 8, static_cast<uint32_t>(flags.size()));
  PutU32(info + 12, static_cast<uint32_t>(tokens.size()));
  PutU32(info + 16, static_cast<uint32_t>(size));
  std::copy(name.begin(), name.end(), out.begin() + kHeaderSize + kInfoSize);
  out.insert(out.end(), flags.begin(), flags.end());
  out.insert(out.end(), tokens.begin(), tokens.end());
  return true;
}

}  // namespace tsumugi
