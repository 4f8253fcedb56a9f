// The lengths read from AVI headers alone (the browser build's) against FFmpeg's, for the test
// movies and for headers changed the ways old encoders left them.
#include "platform/common/avi_header.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "media_files.h"
#include "platform/ffmpeg/movie_decoder.h"

namespace tsumugi {
namespace {

using test::Stream;

std::string DemoMovie() {
  std::ifstream in(std::string(TSUMUGI_SOURCE_DIR) + "/games/demo/data/opening.avi",
                   std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

void Put32(std::string& bytes, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

const uint8_t* Bytes(const std::string& bytes) {
  return reinterpret_cast<const uint8_t*>(bytes.data());
}

// A header list inside a header list, `depth` deep, and no stream: a damaged file's shape.
std::string NestedLists(size_t depth) {
  std::string bytes = std::string("RIFF\0\0\0\0AVI ", 12);
  for (size_t i = 0; i < depth; ++i) {
    const size_t size = (depth - i) * 12 - 8 + 4;
    std::string list("LIST\0\0\0\0hdrl", 12);
    Put32(list, 4, static_cast<uint32_t>(size));
    bytes += list;
  }
  Put32(bytes, 4, static_cast<uint32_t>(bytes.size() - 8));
  return bytes;
}

void ExpectSameAsFfmpeg(const std::string& name, const std::string& bytes) {
  uint32_t expected = 0, ms = 0;
  ASSERT_TRUE(ProbeMovieLength(Stream(bytes), expected)) << name;
  ASSERT_TRUE(ReadAviLength(Bytes(bytes), bytes.size(), ms)) << name;
  EXPECT_EQ(ms, expected) << name;
}

TEST(AviHeaderTest, LengthsAreFfmpegs) {
  ExpectSameAsFfmpeg("movie.avi", test::MediaFile("movie.avi"));
  // The demo's movie: its main header's time a frame at 0x20, total frames at 0x30; its picture
  // stream's scale, rate and length at 0x80, 0x84 and 0x8c.
  struct Change {
    const char* what;
    std::vector<std::pair<size_t, uint32_t>> puts;
  } changes[] = {
      {"as made", {}},
      {"a longer stream", {{0x8c, 20}}},
      {"another rate", {{0x84, 15}}},
      {"a rate that does not divide", {{0x80, 1001}, {0x84, 30000}}},
      {"the main header's frame count", {{0x30, 30}}},
      {"no scale", {{0x80, 0}}},
      {"no scale nor time a frame", {{0x80, 0}, {0x20, 0}}},
      {"no frames", {{0x8c, 0}}},
  };
  for (const Change& change : changes) {
    std::string bytes = DemoMovie();
    for (auto [at, value] : change.puts) Put32(bytes, at, value);
    ExpectSameAsFfmpeg(change.what, bytes);
  }
}

TEST(AviHeaderTest, WhatIsNoMovieIsRefused) {
  uint32_t ms = 0;
  for (const std::string& bytes :
       {std::string("RIFF\x04\0\0\0AVI ", 12), std::string("RIFF\x04\0\0\0WAVE", 12),
        std::string(4096, '\0'), std::string(), NestedLists(100000)}) {
    EXPECT_FALSE(ReadAviLength(Bytes(bytes), bytes.size(), ms)) << bytes.size();
  }
}

}  // namespace
}  // namespace tsumugi
