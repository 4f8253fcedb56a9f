// The game's files, with a second home for what the game writes when its own folder cannot
// take it (a game installed read-only). Writes go to the game's folder when it is writable; when
// it is not, they go to the same relative path in the home folder, and reads of such a path
// look in the home folder first, then in the game's, so that files written before the install
// keep working. Everything else is the game's file system as it is.
#pragma once

#include <functional>

#include "platform/platform.h"

namespace tsumugi {

class FallbackSaveFiles : public FileSystem {
 public:
  // `goesHome(path)`: whether a file the game writes at `path` belongs in the home folder,
  // which `home` reaches by the same relative path.
  FallbackSaveFiles(FileSystem& game, FileSystem& home,
                    std::function<bool(const ByteString& path)> goesHome);

  PathKind Classify(const ByteString& path) override;
  bool ReadFile(const ByteString& path, ByteBuffer& out) override;
  bool ReadFileUpTo(const ByteString& path, size_t maxSize, ByteBuffer& out) override;
  bool ListFolder(const ByteString& path, std::vector<FolderEntry>& out) override;
  bool SetWorkingDirectory(const ByteString& path) override;
  bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) override;
  std::unique_ptr<ReadStream> OpenForReading(const ByteString& path) override;
  // Folders are the game's.
  bool Identify(const ByteString& path, FileIdentity& out) override;
  // Only the game's folder confines: a path reaches home only from inside it.
  bool IsRefused(const ByteString& path) override;

 private:
  // The file system a read of `path` uses.
  FileSystem& ReadFrom(const ByteString& path);

  FileSystem& game_;
  FileSystem& home_;
  std::function<bool(const ByteString&)> goesHome_;
};

}  // namespace tsumugi
