// The small media files of tests/media_mci/data/, made by scripts/make_media.sh.
#pragma once

#include <fstream>
#include <iterator>
#include <string>

namespace tsumugi::test {

inline std::string MediaFile(const std::string& name) {
  std::ifstream in(std::string(TSUMUGI_SOURCE_DIR) + "/tests/media_mci/data/" + name,
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace tsumugi::test
