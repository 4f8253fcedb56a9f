// FileSystem over POSIX: Windows paths from the game are matched component by component,
// ignoring ASCII case, as on the file systems the games were made on. Once a working directory
// (the game folder) is set, every path must stay inside it.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tsumugi {

class PosixFileSystem : public FileSystem {
 public:
  PosixFileSystem();

  PathKind Classify(const ByteString& path) override;
  bool ReadFile(const ByteString& path, ByteBuffer& out) override;
  bool ReadFileUpTo(const ByteString& path, size_t maxSize, ByteBuffer& out) override;
  bool ListFolder(const ByteString& path, std::vector<FolderEntry>& out) override;
  bool SetWorkingDirectory(const ByteString& path) override;
  bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) override;
  std::unique_ptr<ReadStream> OpenForReading(const ByteString& path) override;
  bool Identify(const ByteString& path, FileIdentity& out) override;
  bool IsRefused(const ByteString& path) override;

  // The host path an engine path resolves to; for a missing file the last components are
  // given as written. Empty when it leaves the working directory (the game folder, or the
  // player's save folder for the home saves): every operation goes through here, so such a
  // path is missing for reading and fails for writing.
  std::string Resolve(const ByteString& path) const;
  const std::string& WorkingDirectory() const { return workingDirectory_; }

  // Where to say that a path was refused; null: nowhere.
  void SetRefusalLog(LogSink* log) { refusalLog_ = log; }

 private:
  std::string Map(const ByteString& path) const;

  std::string workingDirectory_;
  // The canonical folder every path must stay in; empty until a working directory is set: no
  // confinement.
  std::string root_;
  LogSink* refusalLog_ = nullptr;
  mutable ByteString lastRefused_;
};

// Writes a file at a host path so that it is either the old or the new content after any
// crash: a temporary file beside it, synced, renamed over it, and the folder synced.
bool WriteHostFileAtomically(const std::string& target, const uint8_t* data, size_t size);
// The same for a file made of several pieces, written one after another without joining them.
struct FilePiece {
  const uint8_t* data;
  size_t size;
};
bool WriteHostFileAtomically(const std::string& target, std::initializer_list<FilePiece> pieces);

}  // namespace tsumugi
