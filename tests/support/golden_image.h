// Pictures compared pixel for pixel with golden PNG files. On a mismatch the actual picture is
// written to the build tree, at the golden's place under golden_actual/ with ".actual.png" for
// ".png", so that it can be looked at (and copied over the golden) without touching the source
// tree. With TSUMUGI_UPDATE_GOLDENS=1 in the environment the golden is written anew instead.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tsumugi::testing {

struct GoldenOutcome {
  enum class Status { Matches, Updated, Differs };
  Status status = Status::Differs;
  std::string message;  // what a person needs: the count, the first position, the paths
};

GoldenOutcome CompareWithGolden(const PixelView& actual, const std::string& goldenPath);

// Whether TSUMUGI_UPDATE_GOLDENS asks for goldens to be rewritten.
bool UpdatingGoldens();

// The RGB555 pixels of a PNG file, row by row; false if it cannot be read or decoded.
bool ReadPngPixels(const std::string& path, std::vector<uint16_t>& pixels, int32_t& width,
                   int32_t& height);

}  // namespace tsumugi::testing
