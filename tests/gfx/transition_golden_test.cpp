// Frames in the middle of a transition, as the window showed them, against golden pictures
// kept in tests/gfx/golden/. TSUMUGI_UPDATE_GOLDEN=1 writes the pictures anew instead (look at
// them before committing).
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/codecs/library_codecs.h"
#include "platform/common/png_writer.h"
#include "recording_video.h"
#include "support/game_harness.h"

namespace tsumugi {
namespace {

using testing::GameHarness;
using testing::RecordingVideo;

struct GoldenCase {
  int32_t kind;
  int32_t step;  // the frame shown once this step has been drawn
};

std::string GoldenPath(const GoldenCase& c) {
  return std::string(TSUMUGI_SOURCE_DIR) + "/tests/gfx/golden/transition_kind" +
         std::to_string(c.kind) + "_step" + std::to_string(c.step) + ".png";
}

class GoldenFrames : public ::testing::TestWithParam<GoldenCase> {};

TEST_P(GoldenFrames, MatchTheirPicture) {
  const GoldenCase& c = GetParam();
  GameHarness game;
  RecordingVideo video(game.Headless());
  // The transition starts at 0 with 10 ms per step: step s is presented at 10 s.
  const uint32_t time = static_cast<uint32_t>(10 * c.step);
  video.SnapshotAt(time);
  game.SetVideo(&video);
  game.Scenario("config.txt", ".scr 1\n.bgc #203050\n");
  // The new screen: four quadrants and a bar across them, composed on off0.
  game.Scenario("start.txt",
                ".pic off0 #F0D090\n.pic off0 #60A040 0 0 0 0 320 0 320 240\n"
                ".pic off0 #C04030 0 0 0 0 0 240 320 240\n"
                ".pic off0 #FFFFFF 0 0 1 128 40 200 560 80\n"
                ".pic screen off0 " +
                    std::to_string(c.kind) + " 10\n.end\n");
  ASSERT_EQ(game.Run(), 0);
  const std::vector<uint16_t>& frame = video.Snapshot(time);
  ASSERT_EQ(frame.size(), 640u * 480u);

  const std::string path = GoldenPath(c);
  if (std::getenv("TSUMUGI_UPDATE_GOLDEN") != nullptr) {
    ASSERT_TRUE(WritePng(path, PixelView{frame.data(), 640, 480, 640}));
    GTEST_SKIP() << "wrote " << path;
  }
  std::ifstream in(path, std::ios::binary);
  ASSERT_TRUE(in) << "no golden picture " << path;
  std::vector<uint8_t> png((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  LibraryImageCodecs codecs;
  DecodedImage golden;
  ASSERT_TRUE(codecs.DecodePng(png.data(), png.size(), golden));
  ASSERT_EQ(golden.width, 640);
  ASSERT_EQ(golden.height, 480);
  ASSERT_EQ(golden.channels, 3);
  int64_t differing = 0;
  int32_t firstX = -1, firstY = -1;
  for (int32_t i = 0; i < 640 * 480; ++i) {
    const uint16_t p = frame[i];
    const uint8_t* g = &golden.pixels[static_cast<size_t>(i) * 3];
    if (g[0] != Expand5To8(p >> 10 & 31) || g[1] != Expand5To8(p >> 5 & 31) ||
        g[2] != Expand5To8(p & 31)) {
      if (differing++ == 0) firstX = i % 640, firstY = i / 640;
    }
  }
  EXPECT_EQ(differing, 0) << "first at (" << firstX << ", " << firstY << ")";
}

INSTANTIATE_TEST_SUITE_P(MidTransition, GoldenFrames,
                         ::testing::Values(GoldenCase{6, 25}, GoldenCase{8, 20}, GoldenCase{10, 6},
                                           GoldenCase{11, 9}, GoldenCase{14, 100}),
                         [](const auto& info) {
                           return "kind" + std::to_string(info.param.kind) + "_step" +
                                  std::to_string(info.param.step);
                         });

}  // namespace
}  // namespace tsumugi
