#include "packed_file_writer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "gfx/packed_file.h"

namespace tsumugi {
namespace {

std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

std::vector<uint8_t> RandomBytes(size_t n, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<uint8_t> out(n);
  for (uint8_t& b : out) b = static_cast<uint8_t>(random());
  return out;
}

uint32_t U32At(const std::vector<uint8_t>& file, size_t offset) {
  uint32_t v;
  std::memcpy(&v, file.data() + offset, 4);
  return v;
}

// Bytes of the token stream (info block offset 12).
size_t TokenBytes(const std::vector<uint8_t>& packed) { return U32At(packed, 16 + 12); }

struct RoundTrip {
  const char* label;
  std::vector<uint8_t> input;
  // The most token bytes a good parse needs; 0: no bound beyond one literal a byte.
  size_t maxTokenBytes;
};

TEST(PackFile, UnpacksBackByteForByte) {
  std::string text;
  for (int i = 0; i < 200; ++i)
    text += "The quick brown fox jumps over the lazy dog " + std::to_string(i) + ".\n";
  std::vector<uint8_t> block = RandomBytes(5000, 7);
  std::vector<uint8_t> farRepeat = block;
  farRepeat.insert(farRepeat.end(), block.begin(), block.end());
  // A 100-byte block again at distance `gap` + 100.
  auto repeatedAt = [](size_t gap) {
    std::vector<uint8_t> v = RandomBytes(100 + gap, 11);
    v.insert(v.end(), v.begin(), v.begin() + 100);
    return v;
  };
  std::vector<uint8_t> shortRepeats;
  for (int i = 0; i < 2000; ++i) {
    std::vector<uint8_t> piece = RandomBytes(4000, static_cast<uint32_t>(i % 3));
    shortRepeats.insert(shortRepeats.end(), piece.begin(), piece.begin() + 40 + i % 7);
  }

  const RoundTrip cases[] = {
      {"empty", {}, 0},
      {"one byte", {0x47}, 1},
      {"two bytes", Bytes("ab"), 2},
      {"text", Bytes(text), text.size() / 3},
      {"random", RandomBytes(70000, 1), 70000},
      // Three literals, then full-length references at distance 3: the format's best.
      {"one byte repeated", std::vector<uint8_t>(100000, 0xAA), 3 + 2 * ((99997 + 17) / 18)},
      // Period 2 is below the least distance; distance 4 still covers it after four literals.
      {"period two",
       [] {
         std::vector<uint8_t> v;
         for (int i = 0; i < 9000; ++i) v.push_back(i % 2 ? 'a' : 'b');
         return v;
       }(),
       4 + 2 * ((8996 + 17) / 18)},
      // The second copy lies beyond the 4098-byte window: nothing of it may be referenced.
      {"repeat beyond the window", farRepeat, 10000},
      // Six references at the greatest distance, 4098; one more byte and none can reach.
      {"repeat at the window's edge", repeatedAt(3998), 4098 + 12},
      {"repeat just past the window's edge", repeatedAt(3999), 0},
      {"short repeats", shortRepeats, shortRepeats.size() / 4},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.label);
    std::vector<uint8_t> packed;
    ASSERT_TRUE(PackFile(c.input.data(), c.input.size(), "file.bin", packed));
    ASSERT_TRUE(IsPackedFile(packed.data(), packed.size()));
    ByteBuffer out;
    ASSERT_TRUE(UnpackPackedFile(packed.data(), packed.size(), out));
    ASSERT_EQ(out.size(), c.input.size());
    EXPECT_TRUE(c.input.empty() || std::memcmp(out.data(), c.input.data(), c.input.size()) == 0);
    size_t bound = c.maxTokenBytes ? c.maxTokenBytes : c.input.size();
    EXPECT_LE(TokenBytes(packed), bound);
    // Nothing after the token stream, and exactly one flag bit per token.
    size_t flagBytes = U32At(packed, 16 + 8);
    EXPECT_EQ(packed.size(), 16 + 20 + U32At(packed, 16 + 4) + flagBytes + TokenBytes(packed));
  }
}

TEST(PackFile, NameFieldHoldsTheOriginalName) {
  std::vector<uint8_t> packed;
  const uint8_t data[] = {1, 2, 3};
  ASSERT_TRUE(PackFile(data, sizeof data, "bg01.bmp", packed));
  EXPECT_EQ(U32At(packed, 12), 20u);
  EXPECT_EQ(U32At(packed, 16 + 4), 9u);
  EXPECT_STREQ(reinterpret_cast<const char*>(packed.data() + 36), "bg01.bmp");
}

}  // namespace
}  // namespace tsumugi
