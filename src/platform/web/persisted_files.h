// The game's files in the page's memory, with what the game writes kept in the browser's
// persistent storage: each write is made whole in memory first (a new file renamed over the
// old), and then the changed files go to IndexedDB in one transaction, so a reload finds either
// the old save or the new one, never half of one.
#pragma once

#include "platform/platform.h"

namespace tsumugi {

class PersistedFiles : public FileSystem {
 public:
  explicit PersistedFiles(FileSystem& files) : files_(files) {}

  PathKind Classify(const ByteString& path) override { return files_.Classify(path); }
  bool ReadFile(const ByteString& path, ByteBuffer& out) override {
    return files_.ReadFile(path, out);
  }
  bool ListFolder(const ByteString& path, std::vector<FolderEntry>& out) override {
    return files_.ListFolder(path, out);
  }
  bool SetWorkingDirectory(const ByteString& path) override {
    return files_.SetWorkingDirectory(path);
  }
  bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) override;
  std::unique_ptr<ReadStream> OpenForReading(const ByteString& path) override {
    return files_.OpenForReading(path);
  }

 private:
  FileSystem& files_;
};

}  // namespace tsumugi
