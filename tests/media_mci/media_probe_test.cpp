// The decoders under the media devices: lengths of real files, the CD's track table, and
// damaged files refused.
#include <gtest/gtest.h>

#include <filesystem>

#include "media_files.h"
#include "platform/common/sound_medium.h"
#include "platform/ffmpeg/movie_decoder.h"
#include "platform/sndfile/sound_file_decoder.h"
#include "support/memory_file_system.h"

namespace tsumugi {
namespace {

using test::Stream;

// The lengths must match to the millisecond, with no tolerance. The CD test below counts on the
// 600 and 400 of the two track files again for its track table.
TEST(MediaProbeTest, SoundFilesReportTheirLengths) {
  struct Case {
    const char* file;
    uint32_t ms;
  } cases[] = {{"tone.mp3", 1200}, {"track02.ogg", 600}, {"track03.wav", 400}, {"click.wav", 300}};
  for (const Case& c : cases) {
    uint32_t ms = 0;
    ASSERT_TRUE(ProbeSoundFileLength(Stream(test::MediaFile(c.file)), ms)) << c.file;
    EXPECT_EQ(ms, c.ms) << c.file;
  }
}

TEST(MediaProbeTest, TheMovieHasItsLengthAndPicturesInOrder) {
  MovieDecoder decoder;
  ASSERT_TRUE(decoder.Open(Stream(test::MediaFile("movie.avi")), true, 640, 480));
  EXPECT_EQ(decoder.DurationMs(), 600u);
  EXPECT_TRUE(decoder.HasSound());
  std::vector<uint32_t> times;
  std::vector<uint16_t> firstPixels;
  size_t soundFrames = 0;
  auto sink = [&](const float*, size_t frames) { soundFrames += frames; };
  // NextPicture writes the time of the picture it decoded into t, so the loop has no step of its
  // own and ends when no picture is left.
  for (uint32_t t = 0; decoder.NextPicture(t, sink);) {
    times.push_back(t);
    firstPixels.push_back(decoder.Picture().pixels[0]);
  }
  // Six pictures 100 ms apart: the last starts at 500 and lasts until 600, which is the duration
  // checked above.
  EXPECT_EQ(times, (std::vector<uint32_t>{0, 100, 200, 300, 400, 500}));
  // Red, then blue, in RGB555 (a codec may round a little).
  EXPECT_GE(firstPixels.front() >> 10, 28);
  // RGB555 keeps red in bits 10 to 14 and blue in bits 0 to 4, each from 0 to 31. Pure red is
  // 0x7C00, which gives 31 after the shift by 10 and 0 under the mask 0x1F.
  EXPECT_LE(firstPixels.front() & 0x1F, 3);
  EXPECT_GE(firstPixels.back() & 0x1F, 28);
  EXPECT_LE(firstPixels.back() >> 10, 3);
  EXPECT_NEAR(static_cast<double>(soundFrames), 4800.0, 800.0);  // 0.6 s at 8 kHz
  ASSERT_TRUE(decoder.Rewind());
  // No picture starts at 99, so the 0 expected below can only have been written by NextPicture
  // after the rewind. The empty sink must be accepted although the movie was opened with its
  // sound.
  uint32_t t = 99;
  ASSERT_TRUE(decoder.NextPicture(t, {}));
  EXPECT_EQ(t, 0u);
}

TEST(MediaProbeTest, DamagedFilesAreRefused) {
  std::string mp3 = test::MediaFile("tone.mp3");
  std::string wav = test::MediaFile("click.wav");
  std::string avi = test::MediaFile("movie.avi");
  std::string badHeader = wav;
  badHeader[22] = 9;  // nine channels
  // Nothing at all, a bare tag, a run of 0xFF bytes, a header cut off inside its format fields,
  // and a whole file with one impossible field.
  for (const std::string& bytes : {std::string(), std::string("RIFF"), std::string(4096, '\xFF'),
                                   wav.substr(0, 30), badHeader}) {
    uint32_t ms = 0;
    EXPECT_FALSE(ProbeSoundFileLength(Stream(bytes), ms)) << bytes.size();
  }
  // The MP3 is an intact file that the sound probe accepts, but it has no pictures, so as a movie
  // it must fail.
  for (const std::string& bytes :
       {std::string(), mp3, avi.substr(0, 200), std::string(9000, 'A')}) {
    uint32_t ms = 0;
    EXPECT_FALSE(ProbeMovieLength(Stream(bytes), ms)) << bytes.size();
  }
  uint32_t ms = 0;
  EXPECT_FALSE(ProbeSoundFileLength(nullptr, ms));
}

// A movie file is read alone: a playlist in its place cannot make the decoder open the file (or
// URL) it names, outside the game's folder.
TEST(MediaProbeTest, AMovieThatNamesAnotherFileIsRefused) {
  // This movie exists and decodes in the test above, so a playlist that fails to play was not
  // stopped by a missing target.
  const std::string outside = std::string(TSUMUGI_SOURCE_DIR) + "/tests/media_mci/data/movie.avi";
  for (const std::string& playlist :
       {"#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.6,\n" + outside + "\n#EXT-X-ENDLIST\n",
        "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:0.6,\nfile:" + outside + "\n#EXT-X-ENDLIST\n",
        std::string("ffconcat version 1.0\nfile 'movie.avi'\n")}) {
    // A relative name would be looked for from the working directory.
    const std::filesystem::path before = std::filesystem::current_path();
    // The working directory belongs to the whole process. It is put back before the expectation,
    // so that later tests start from the old one whatever the result.
    std::filesystem::current_path(std::string(TSUMUGI_SOURCE_DIR) + "/tests/media_mci/data");
    MovieDecoder decoder;
    uint32_t t = 0;
    // Open may accept the bytes as long as no picture comes out of them. Only both steps
    // succeeding counts as played.
    const bool played = decoder.Open(Stream(playlist), false, 64, 48) && decoder.NextPicture(t, {});
    std::filesystem::current_path(before);
    EXPECT_FALSE(played) << playlist;
  }
}

TEST(MediaProbeTest, AMovieCutShortEndsCleanly) {
  std::string avi = test::MediaFile("movie.avi");
  MovieDecoder decoder;
  if (!decoder.Open(Stream(avi.substr(0, avi.size() / 2)), true, 64, 48)) return;  // refused: fine
  uint32_t t = 0;
  // The whole movie has six pictures, so reaching 100 means that the decoder never reports the
  // end. The limit turns an endless loop into a failure.
  int pictures = 0;
  while (decoder.NextPicture(t, [](const float*, size_t) {}) && pictures < 100) ++pictures;
  EXPECT_LT(pictures, 100);
}

TEST(MediaProbeTest, TheCdIsTheTrackFilesUpToTheLastOne) {
  testing::MemoryFileSystem files;
  files.Add("cd/TRACK02.OGG", test::MediaFile("track02.ogg"));
  files.Add("track03.wav", test::MediaFile("track03.wav"));
  // A track that cannot be read still counts for the size of the table: entry 4 exists because of
  // this name, with length 0.
  files.Add("track05.wav", "not a sound");
  files.Add("cd/track03.mp3", test::MediaFile("tone.mp3"));  // the game folder's comes first
  files.Add("track6.wav", test::MediaFile("click.wav"));     // not a track name
  SoundMedium disc;
  ASSERT_TRUE(LoadCdMedium(files, ProbeSoundFileLength, disc));
  // Entry 0 is track 1, so track02 is entry 1. Tracks 1 and 4 have no file and get length 0.
  EXPECT_EQ(disc.lengths, (std::vector<uint32_t>{0, 600, 400, 0, 0}));
  EXPECT_EQ(disc.StartOf(0), 0u);
  EXPECT_EQ(disc.StartOf(2), 600u);
  // A start is the sum of the lengths before it: 0 + 600 + 400 + 0 = 1000. The last track adds
  // nothing, so the total is the same.
  EXPECT_EQ(disc.StartOf(4), 1000u);
  EXPECT_EQ(disc.TotalLength(), 1000u);
  EXPECT_TRUE(disc.paths[0].empty());
  EXPECT_EQ(disc.paths[2], "track03.wav");

  testing::MemoryFileSystem empty;
  empty.Add("data/start.txt", "");
  EXPECT_FALSE(LoadCdMedium(empty, ProbeSoundFileLength, disc));
}

}  // namespace
}  // namespace tsumugi
