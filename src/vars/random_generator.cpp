/*
 * Draws 32-bit pseudo-random numbers: Seed fills the 624-word state, and Next hands out one
 * tempered word per call, renewing the whole block when it is used up.
 */
#include "vars/random_generator.h"

namespace tsumugi {

namespace {
constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
}  // namespace

void RandomGenerator::Seed(uint32_t seed) {
  if (seed == 0) seed = kDefaultSeed;
  mt_[0] = seed;
  for (int i = 1; i < kN; ++i) mt_[i] = 69069u * mt_[i - 1];  // wraps mod 2^32 in uint32_t
  index_ = kN;
}

uint32_t RandomGenerator::Next() {
  if (index_ >= kN) {
    // Only the initial 625 exceeds kN, so this seeds a generator nobody seeded.
    if (index_ > kN) Seed(kDefaultSeed);
    auto twist = [this](int k, int next, int far) {
      uint32_t y = (mt_[k] & kUpperMask) | (mt_[next] & kLowerMask);
      mt_[k] = mt_[far] ^ (y >> 1) ^ ((y & 1u) ? kMatrixA : 0u);
    };
    int k = 0;
    for (; k < kN - kM; ++k) twist(k, k + 1, k + kM);
    // Here k + kM - kN is k - 227, a word already renewed in this pass, so k must rise.
    for (; k < kN - 1; ++k) twist(k, k + 1, k + kM - kN);
    twist(kN - 1, 0, kM - 1);
    index_ = 0;
  }
  uint32_t y = mt_[index_++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace tsumugi
