// Writes the packed game-file form that the engine's unpacker (gfx/packed_file.h) reads: an
// LZ77 token stream of literals and (length 3..18, distance 3..4098) back-references, with one
// flag bit per token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tsumugi {

// The largest input the format's 32-bit sizes can describe.
constexpr uint64_t kMaxPackableSize = 0xFFFFFFFFu;

// The packed file for `size` bytes of `data`; `name` goes into the name field (the unpacker
// skips it). False only when the input is larger than kMaxPackableSize.
bool PackFile(const uint8_t* data, size_t size, std::string_view name, std::vector<uint8_t>& out);

}  // namespace tsumugi
