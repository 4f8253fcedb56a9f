// Frames in the middle of a transition, as the window showed them, against golden pictures
// kept in tests/gfx/golden/. TSUMUGI_UPDATE_GOLDENS=1 writes the pictures anew instead (look at
// them before committing).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "recording_video.h"
#include "support/game_harness.h"
#include "support/golden_expect.h"

namespace tsumugi {
namespace {

using testing::ExpectMatchesGolden;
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

  ExpectMatchesGolden(PixelView{frame.data(), 640, 480, 640}, GoldenPath(c));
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
