// compare_png ACTUAL.png GOLDEN.png: the game tests' comparison of a --snapshot picture with its
// golden, the same one the unit tests make (and the same TSUMUGI_UPDATE_GOLDENS switch).
// Exit status 0 when they match or the golden was rewritten, 1 otherwise.
#include <cstdio>
#include <string>
#include <vector>

#include "support/golden_image.h"

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compare_png ACTUAL.png GOLDEN.png\n");
    return 2;
  }
  std::vector<uint16_t> pixels;
  int32_t width = 0, height = 0;
  if (!tsumugi::testing::ReadPngPixels(argv[1], pixels, width, height)) {
    std::fprintf(stderr, "cannot read the picture %s\n", argv[1]);
    return 1;
  }
  const tsumugi::PixelView view{pixels.data(), width, height, width};
  const tsumugi::testing::GoldenOutcome outcome =
      tsumugi::testing::CompareWithGolden(view, argv[2]);
  if (!outcome.message.empty()) std::fprintf(stderr, "%s\n", outcome.message.c_str());
  return outcome.status == tsumugi::testing::GoldenOutcome::Status::Differs ? 1 : 0;
}
