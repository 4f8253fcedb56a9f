// A silent PCM wave is told from any other sound without decoding it.
#include "platform/common/silent_wave.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tsumugi {
namespace {

// A RIFF WAVE of `bits`-bit mono PCM at `rate` holding `samples`.
std::vector<uint8_t> Wave(uint16_t bits, uint32_t rate, const std::vector<uint8_t>& samples) {
  auto le32 = [](std::vector<uint8_t>& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  auto le16 = [](std::vector<uint8_t>& out, uint16_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  std::vector<uint8_t> out = {'R', 'I', 'F', 'F'};
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the format chunk and 8 for
  // the data header make 36, so the samples start at byte 44.
  le32(out, static_cast<uint32_t>(36 + samples.size()));
  for (char c : std::string("WAVEfmt ")) out.push_back(static_cast<uint8_t>(c));
  le32(out, 16);
  // The first 1 is the format tag for PCM, at byte 20, and the second is the channel count.
  le16(out, 1);
  le16(out, 1);
  le32(out, rate);
  le32(out, rate * bits / 8);
  le16(out, bits / 8);
  le16(out, bits);
  for (char c : std::string("data")) out.push_back(static_cast<uint8_t>(c));
  le32(out, static_cast<uint32_t>(samples.size()));
  out.insert(out.end(), samples.begin(), samples.end());
  return out;
}

TEST(SilentWaveTest, SilenceIsItsLengthOnly) {
  // Starts at 99 so that the 0 below must have been written by the call. Four samples at 8000 Hz
  // last 0.5 ms, rounded down to 0.
  uint32_t ms = 99;
  // 8-bit PCM is unsigned with its middle at 0x80, while 16-bit PCM is signed and silent at 0.
  const std::vector<uint8_t> warmUp = Wave(8, 8000, std::vector<uint8_t>(4, 0x80));
  ASSERT_TRUE(IsSilentPcmWave(warmUp.data(), warmUp.size(), ms));
  EXPECT_EQ(ms, 0u);
  const std::vector<uint8_t> quarter = Wave(16, 8000, std::vector<uint8_t>(4000, 0));
  ASSERT_TRUE(IsSilentPcmWave(quarter.data(), quarter.size(), ms));
  // 4000 bytes are 2000 samples of 16 bits, and 2000 / 8000 s is 250 ms.
  EXPECT_EQ(ms, 250u);
}

TEST(SilentWaveTest, AnythingElseIsASoundToPlay) {
  uint32_t ms = 0;
  std::vector<uint8_t> samples(8, 0x80);
  // One sample a single step off the middle is enough, so every sample counts and there is no
  // threshold.
  samples[5] = 0x81;
  const std::vector<uint8_t> click = Wave(8, 8000, samples);
  EXPECT_FALSE(IsSilentPcmWave(click.data(), click.size(), ms));
  // 0 is the loudest 8-bit sample, not silence.
  const std::vector<uint8_t> loud = Wave(8, 8000, std::vector<uint8_t>(8, 0));
  EXPECT_FALSE(IsSilentPcmWave(loud.data(), loud.size(), ms));
  std::vector<uint8_t> cut = Wave(8, 8000, std::vector<uint8_t>(8, 0x80));
  // The header still promises 8 bytes of samples but only 6 are left.
  cut.resize(cut.size() - 2);  // the data chunk runs past the end
  EXPECT_FALSE(IsSilentPcmWave(cut.data(), cut.size(), ms));
  std::vector<uint8_t> adpcm = Wave(8, 8000, std::vector<uint8_t>(8, 0x80));
  // Changes the format tag alone. The samples still look silent, so the tag has to be what
  // decides.
  adpcm[20] = 2;
  EXPECT_FALSE(IsSilentPcmWave(adpcm.data(), adpcm.size(), ms));
  EXPECT_FALSE(IsSilentPcmWave(nullptr, 0, ms));
}

}  // namespace
}  // namespace tsumugi
