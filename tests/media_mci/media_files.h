// The small media files of tests/media_mci/data/, made by scripts/make_media.sh.
#pragma once

#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "platform/read_stream.h"

namespace tsumugi::test {

inline std::string MediaFile(const std::string& name) {
  std::ifstream in(std::string(TSUMUGI_SOURCE_DIR) + "/tests/media_mci/data/" + name,
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The bytes as a stream, as a device's file system gives one.
inline std::unique_ptr<ReadStream> Stream(const std::string& bytes) {
  ByteBuffer buffer;
  buffer.Assign(bytes.data(), bytes.size());
  return std::make_unique<MemoryReadStream>(std::move(buffer));
}

}  // namespace tsumugi::test
