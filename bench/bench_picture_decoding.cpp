// Loading a full-screen picture: unpacking a packed file and decoding a 640 x 480 BMP, the work
// a picture command does on a cache miss.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "base/byte_buffer.h"
#include "gfx/packed_file.h"
#include "gfx/picture_decoders.h"

namespace {

using Bytes = std::vector<uint8_t>;

constexpr int kWidth = 640;
constexpr int kHeight = 480;

// Writes the low byte first whatever the host's byte order, so 54 becomes the bytes 54, 0, 0, 0.
void Put32(Bytes& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// A gradient, so that neither compression has it too easy.
Bytes Pixels24() {
  Bytes rows;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      // BMP rows are padded to a multiple of four bytes; 640 * 3 = 1920 already is one, so none is
      // added here. A width such as 641 would need padding.
      rows.insert(rows.end(), {uint8_t(x), uint8_t(y), uint8_t(x ^ y)});
    }
  }
  return rows;
}

Bytes Bmp24() {
  Bytes file = {'B', 'M'};
  Put32(file, 0);
  Put32(file, 0);
  // Pixel data starts after the 14-byte file header and the 40-byte info header: 14 + 40 = 54.
  Put32(file, 54);
  for (uint32_t v : {40u, uint32_t(kWidth), uint32_t(kHeight)}) Put32(file, v);
  file.insert(file.end(), {1, 0, 24, 0});
  for (int i = 0; i < 6; ++i) Put32(file, 0);
  Bytes pixels = Pixels24();
  file.insert(file.end(), pixels.begin(), pixels.end());
  return file;
}

// Literals and back-references in turn, as a packer's output on picture data might be.
Bytes Packed(size_t unpacked) {
  Bytes flags, tokens;
  size_t produced = 0;
  for (size_t i = 0; produced < unpacked; ++i) {
    // Each flag byte serves eight items, lowest bit first: set for a literal, clear for a
    // reference. It must exist before flags.back() is touched.
    if (i % 8 == 0) flags.push_back(0);
    // The first 16 items are all literals, so that references have earlier output to copy from.
    if (i % 2 == 0 || produced < 16) {
      flags.back() |= static_cast<uint8_t>(1 << (i % 8));
      tokens.push_back(static_cast<uint8_t>(i));
      produced += 1;
    } else {
      size_t length = std::min<size_t>(18, unpacked - produced);
      if (length < 3) {
        flags.back() |= static_cast<uint8_t>(1 << (i % 8));
        tokens.push_back(0);
        produced += 1;
        continue;
      }
      // The low four bits hold length - 3, which limits a reference to 3 to 18 bytes; shorter
      // tails become literals above. For 921654 bytes the last reference covers 4, giving 0xD1.
      uint16_t word = static_cast<uint16_t>((13 << 4) | (length - 3));
      tokens.insert(tokens.end(), {uint8_t(word), uint8_t(word >> 8)});
      produced += length;
    }
  }
  Bytes file = {'G', 'P', 'L', 'P', 0, 0, 0, 0, 0, 0, 0, 0};
  Put32(file, 20);
  // The stream sizes are known only after the loop, so the header is built last.
  for (uint32_t v : {0u, 1u, uint32_t(flags.size()), uint32_t(tokens.size()), uint32_t(unpacked)}) {
    Put32(file, v);
  }
  file.push_back(0);
  file.insert(file.end(), flags.begin(), flags.end());
  file.insert(file.end(), tokens.begin(), tokens.end());
  return file;
}

void BM_UnpackFullScreenBmp(benchmark::State& state) {
  Bytes file = Packed(kWidth * kHeight * 3 + 54);
  tsumugi::ByteBuffer out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tsumugi::UnpackPackedFile(file.data(), file.size(), out));
  }
  // Throughput counts unpacked bytes, read from the last iteration's output.
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(out.size()));
}
BENCHMARK(BM_UnpackFullScreenBmp);

void BM_DecodeBmp24(benchmark::State& state) {
  Bytes file = Bmp24();
  tsumugi::Surface surface;
  for (auto _ : state) {
    benchmark::DoNotOptimize(tsumugi::DecodeBmp(file.data(), file.size(), surface));
  }
}
BENCHMARK(BM_DecodeBmp24);

}  // namespace

BENCHMARK_MAIN();
