/*
 * Compares a picture in memory with a golden PNG as 15-bit pixels or, in update mode, writes the
 * PNG from the picture and compares nothing. A comparison decodes the golden first, then checks
 * its size, then its pixels, and stops at the first of these that fails. On failure the picture is
 * saved to a path derived from the golden's; a match deletes whatever an earlier run saved there.
 */
#include "support/golden_image.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "platform/codecs/library_codecs.h"
#include "platform/common/png_writer.h"

namespace tsumugi::testing {
namespace {

namespace fs = std::filesystem;

// Beside the golden, mirrored into the build tree; a golden outside the source tree gets its
// actual picture right beside it.
std::string ActualPathFor(const std::string& goldenPath) {
  // The golden may not exist yet, and weakly_canonical accepts that. Both paths are resolved the
  // same way because lexically_relative compares text and would not see through links or dots.
  const fs::path golden = fs::weakly_canonical(goldenPath);
  const fs::path source = fs::weakly_canonical(TSUMUGI_SOURCE_DIR);
  fs::path relative = golden.lexically_relative(source);
  fs::path actual;
  // The relative path is empty when none can be formed and starts with ".." when the golden lies
  // outside. With the source at /s, /s/tests/a.png becomes golden_actual/tests/a.actual.png in the
  // build tree, while /t/a.png becomes /t/a.actual.png.
  if (relative.empty() || *relative.begin() == "..") {
    actual = golden;
  } else {
    actual = fs::path(TSUMUGI_BINARY_DIR) / "golden_actual" / relative;
  }
  actual.replace_extension(".actual.png");
  return actual.string();
}

std::string Size(int32_t width, int32_t height) {
  return std::to_string(width) + " x " + std::to_string(height);
}

}  // namespace

bool UpdatingGoldens() {
  const char* value = std::getenv("TSUMUGI_UPDATE_GOLDENS");
  // Unset, empty and "0" mean off; other values turn updating on, even "false".
  return value != nullptr && *value != '\0' && std::string_view(value) != "0";
}

bool ReadPngPixels(const std::string& path, std::vector<uint16_t>& pixels, int32_t& width,
                   int32_t& height) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration.
  const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)),
                                  std::istreambuf_iterator<char>());
  DecodedImage image;
  LibraryImageCodecs codecs;
  if (!codecs.DecodePng(file.data(), file.size(), image)) return false;
  // The outputs are first touched here, so a failed read or decode leaves the caller's values as
  // they were.
  width = image.width;
  height = image.height;
  pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t* p = &image.pixels[i * static_cast<size_t>(image.channels)];
    // The top five bits of each channel are kept: (255, 128, 8) gives 31, 16 and 1, packed as
    // 0x7E01. Bit 15 stays 0.
    pixels[i] = static_cast<uint16_t>((p[0] >> 3) << 10 | (p[1] >> 3) << 5 | p[2] >> 3);
  }
  return true;
}

GoldenOutcome CompareWithGolden(const PixelView& actual, const std::string& goldenPath) {
  GoldenOutcome outcome;
  if (UpdatingGoldens()) {
    // A folder that cannot be made is not reported here, because the write that follows then fails
    // and says so.
    std::error_code ignored;
    fs::create_directories(fs::path(goldenPath).parent_path(), ignored);
    if (WritePng(goldenPath, actual)) {
      outcome.status = GoldenOutcome::Status::Updated;
      outcome.message = "wrote " + goldenPath;
    } else {
      // The status keeps its default, Differs, so a golden that cannot be written fails the test
      // instead of skipping it.
      outcome.message = "cannot write " + goldenPath;
    }
    return outcome;
  }

  std::vector<uint16_t> golden;
  int32_t width = 0, height = 0;
  if (!ReadPngPixels(goldenPath, golden, width, height)) {
    outcome.message =
        "no readable golden picture " + goldenPath + " (TSUMUGI_UPDATE_GOLDENS=1 writes it)";
  } else if (width != actual.width || height != actual.height) {
    outcome.message = "the golden " + goldenPath + " is " + Size(width, height) +
                      ", the picture is " + Size(actual.width, actual.height);
  } else {
    int64_t differing = 0;
    int32_t firstX = -1, firstY = -1;
    for (int32_t y = 0; y < height; ++y) {
      // The pitch counts pixels, not bytes, and may differ from the width, whereas the decoded
      // golden is packed without gaps.
      const uint16_t* row = actual.pixels + static_cast<ptrdiff_t>(y) * actual.pitch;
      for (int32_t x = 0; x < width; ++x) {
        // The increment runs only for a differing pixel, and its old value is 0 just once, so the
        // position kept is the first in row order.
        if (row[x] != golden[static_cast<size_t>(y) * width + x] && differing++ == 0) {
          firstX = x;
          firstY = y;
        }
      }
    }
    if (differing == 0) {
      // A picture left by an earlier failure would only mislead.
      std::error_code ignored;
      fs::remove(ActualPathFor(goldenPath), ignored);
      outcome.status = GoldenOutcome::Status::Matches;
      return outcome;
    }
    outcome.message = std::to_string(differing) + " pixels differ from " + goldenPath +
                      ", the first at (" + std::to_string(firstX) + ", " + std::to_string(firstY) +
                      ")";
  }
  // A missing golden, a wrong size and differing pixels all arrive here with the status still
  // Differs.
  const std::string actualPath = ActualPathFor(goldenPath);
  std::error_code ignored;
  fs::create_directories(fs::path(actualPath).parent_path(), ignored);
  outcome.message += WritePng(actualPath, actual) ? "; the picture is in " + actualPath
                                                  : "; cannot write " + actualPath;
  return outcome;
}

}  // namespace tsumugi::testing
