// The golden-picture comparison as a test expectation: a mismatch fails the test, a rewrite
// under TSUMUGI_UPDATE_GOLDENS skips it, so that a rewritten golden never passes unseen.
#pragma once

#include <gtest/gtest.h>

#include <source_location>
#include <string>

#include "support/golden_image.h"

namespace tsumugi::testing {

inline void ExpectMatchesGolden(const PixelView& actual, const std::string& goldenPath,
                                std::source_location where = std::source_location::current()) {
  const GoldenOutcome outcome = CompareWithGolden(actual, goldenPath);
  if (outcome.status == GoldenOutcome::Status::Updated) GTEST_SKIP() << outcome.message;
  if (outcome.status == GoldenOutcome::Status::Differs) {
    ADD_FAILURE_AT(where.file_name(), static_cast<int>(where.line())) << outcome.message;
  }
}

}  // namespace tsumugi::testing
