// A FileSystem held in memory, for the save tests and the fuzz target.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tsumugi {

class MemoryFileSystem : public FileSystem {
 public:
  // Keys are the exact bytes of the path: case and separators are not normalised, so a test must
  // use the same spelling throughout.
  std::map<std::string, std::vector<uint8_t>> files;
  // Counts attempts, including those for missing files, so a test can show that no read took
  // place.
  int reads = 0;
  bool failWrites = false;

  PathKind Classify(const ByteString& path) override {
    return files.count(std::string(path.view())) ? PathKind::File : PathKind::Missing;
  }
  bool ReadFile(const ByteString& path, ByteBuffer& out) override {
    ++reads;
    auto it = files.find(std::string(path.view()));
    if (it == files.end()) return false;
    out.Assign(it->second.data(), it->second.size());
    return true;
  }
  bool ListFolder(const ByteString&, std::vector<FolderEntry>&) override { return false; }
  bool SetWorkingDirectory(const ByteString&) override { return true; }
  bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) override {
    // Fails before the map is touched, so earlier contents under that path survive.
    if (failWrites) return false;
    files[std::string(path.view())].assign(data, data + size);
    return true;
  }
};

}  // namespace tsumugi
