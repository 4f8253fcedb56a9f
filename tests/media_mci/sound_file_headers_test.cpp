// The lengths read from sound files' headers alone (the browser build's) against libsndfile's
// decoding, for every kind of sound file the games have.
#include "platform/common/sound_file_headers.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "media_files.h"
#include "platform/sndfile/sound_file_decoder.h"

namespace tsumugi {
namespace {

using test::Stream;

// A path that cannot be opened gives an empty string, not an error. The fault then shows in
// ExpectSameAsLibsndfile, whose messages carry the file's name.
std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Each reader gets a stream of its own, since reading moves the position and the second would
// otherwise start where the first stopped. A failed ASSERT leaves only this helper, so the calling
// loop goes on to the next file.
void ExpectSameAsLibsndfile(const std::string& name, const std::string& bytes) {
  SoundFileDecoder decoder;
  ASSERT_TRUE(decoder.Open(Stream(bytes))) << name;
  auto stream = Stream(bytes);
  SoundFileHeaders headers;
  ASSERT_TRUE(ReadSoundFileHeaders(*stream, headers)) << name;
  EXPECT_EQ(headers.rate, decoder.Format().rate) << name;
  EXPECT_EQ(headers.channels, decoder.Format().channels) << name;
  EXPECT_EQ(headers.frames, decoder.Frames()) << name;
  // Compared apart from the frames and the rate because the division to milliseconds must also
  // round the same way in both.
  EXPECT_EQ(headers.LengthMs(), decoder.LengthMs()) << name;
}

TEST(SoundFileHeadersTest, LengthsAreLibsndfilesForTheTestFiles) {
  for (const char* file : {"tone.mp3", "track02.ogg", "track03.wav", "click.wav"}) {
    ExpectSameAsLibsndfile(file, test::MediaFile(file));
  }
}

TEST(SoundFileHeadersTest, LengthsAreLibsndfilesForTheDemo) {
  for (const char* file : {"data/piece.mp3", "data/chime.wav", "cd/track02.ogg"}) {
    ExpectSameAsLibsndfile(file,
                           ReadWhole(std::string(TSUMUGI_SOURCE_DIR) + "/games/demo/" + file));
  }
}

TEST(SoundFileHeadersTest, WhatIsNoSoundFileIsRefused) {
  uint32_t ms = 0;
  EXPECT_FALSE(ProbeSoundFileHeaders(Stream("RIFF\x04\0\0\0WAVE"), ms));
  // The right four letters at the front are not enough to pass for an Ogg file.
  EXPECT_FALSE(ProbeSoundFileHeaders(Stream("OggS but nothing more in it at all"), ms));
  EXPECT_FALSE(ProbeSoundFileHeaders(Stream(std::string(4096, '\0')), ms));
  EXPECT_FALSE(ProbeSoundFileHeaders(nullptr, ms));
}

}  // namespace
}  // namespace tsumugi
