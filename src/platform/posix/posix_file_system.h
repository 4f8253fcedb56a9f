// FileSystem over POSIX: Windows paths from the game are matched component by component,
// ignoring ASCII case, as on the file systems the games were made on.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tsumugi {

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem();

  PathKind Classify(const ByteString& path) override;
  bool ReadFile(const ByteString& path, ByteBuffer& out) override;
  bool ListFolder(const ByteString& path, std::vector<FolderEntry>& out) override;
  bool SetWorkingDirectory(const ByteString& path) override;
  bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) override;
  std::unique_ptr<ReadStream> OpenForReading(const ByteString& path) override;

  // The host path an engine path resolves to; for a missing file the last components are
  // given as written. Exposed for the tools and tests.
  std::string Resolve(const ByteString& path) const;
  const std::string& WorkingDirectory() const { return workingDirectory_; }

 private:
  std::string workingDirectory_;
};

// Writes a file at a host path so that it is either the old or the new content after any
// crash: a temporary file beside it, synced, renamed over it, and the folder synced.
bool WriteHostFileAtomically(const std::string& target, const uint8_t* data, size_t size);

}  // namespace tsumugi
