// MT19937 as in the 1998 reference implementation (seeding through the multiplier 69069).
#pragma once

#include <array>
#include <cstdint>

namespace tsumugi {

class RandomGenerator {
 public:
  static constexpr uint32_t kDefaultSeed = 4357;
  // A seed of 0 would leave the state all zero and every draw 0, so it becomes the default.
  void Seed(uint32_t seed);
  uint32_t Next();

 private:
  std::array<uint32_t, 624> mt_{};
  int index_ = 625;  // 625: never seeded
};

}  // namespace tsumugi
