#include "vars/random_generator.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsumugi {
namespace {

std::vector<uint32_t> Draw(RandomGenerator& generator, int n) {
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(generator.Next());
  return out;
}

// Values of the 1998 reference generator, which scenarios' random sequences depend on.
TEST(RandomGeneratorTest, MatchesTheReferenceSequence) {
  RandomGenerator generator;
  generator.Seed(4357);
  std::vector<uint32_t> out = Draw(generator, 1300);
  EXPECT_EQ(out[0], 0xD13C8AF5u);
  EXPECT_EQ(out[1], 0xFFC27482u);
  EXPECT_EQ(out[2], 0x82A6958Bu);
  EXPECT_EQ(out[3], 0x21AC240Au);
  EXPECT_EQ(out[4], 0x09110BBAu);
  // Around the first refill of the state and well after it.
  EXPECT_EQ(out[623], 0x2B9061BDu);
  EXPECT_EQ(out[624], 0x8472D5CFu);
  EXPECT_EQ(out[1247], 0xDCDF92BBu);
  EXPECT_EQ(out[1299], 0x592A288Eu);

  generator.Seed(1);
  EXPECT_EQ(Draw(generator, 3), (std::vector<uint32_t>{0xE2450886u, 0xF94C56FAu, 0x81F0EEAFu}));
  generator.Seed(0xFFFFFFFFu);
  EXPECT_EQ(Draw(generator, 3), (std::vector<uint32_t>{0x6A152A13u, 0x711C746Fu, 0x09A0CC3Au}));
}

TEST(RandomGeneratorTest, UnseededAndZeroSeedUseTheDefault) {
  RandomGenerator reference;
  reference.Seed(RandomGenerator::kDefaultSeed);
  std::vector<uint32_t> expected = Draw(reference, 700);

  RandomGenerator unseeded;
  EXPECT_EQ(Draw(unseeded, 700), expected);

  RandomGenerator zero;
  zero.Seed(0);
  EXPECT_EQ(Draw(zero, 700), expected);

  // Seeding again starts the sequence over.
  zero.Seed(4357);
  EXPECT_EQ(zero.Next(), expected[0]);
}

}  // namespace
}  // namespace tsumugi
