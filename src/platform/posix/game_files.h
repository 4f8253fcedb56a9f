// The files of the game being played: its own folder, and a folder in the user's home for the
// saves a read-only game folder cannot take.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/common/fallback_save_files.h"
#include "platform/posix/posix_file_system.h"

namespace tsumugi {

// The game's folder in the player's data folder, "$XDG_DATA_HOME/tsumugi/NAME-HASH" (see
// PlayerGameKey). Empty when neither XDG_DATA_HOME nor HOME is set.
std::string HomeSaveFolder(const std::string& gameFolder);

// Whether a file can be created in the folder, found by creating one: permission bits do not
// tell (root, read-only mounts, access lists).
bool CanCreateFilesIn(const std::string& folder);

class GameFiles {
 public:
  explicit GameFiles(const std::string& gameFolder);
  GameFiles(const GameFiles&) = delete;
  GameFiles& operator=(const GameFiles&) = delete;

  // What the engine reads and writes through.
  FileSystem& Files() { return files_; }
  // The game folder alone: media, fonts, plug-ins.
  PosixFileSystem& Game() { return game_; }
  const std::string& HomeFolder() const { return homeFolder_; }
  // The host path a file the game writes at `path` goes to: in the game folder, or, when that
  // folder cannot take it, at the same place in the home folder. Empty when it is refused.
  std::string WritePlace(const ByteString& path);
  // Where both folders say that a path was refused for leaving them.
  void SetRefusalLog(LogSink* log) {
    game_.SetRefusalLog(log);
    home_.SetRefusalLog(log);
  }

 private:
  // The home folder's files, relative to it. Nothing is made there until a file is written;
  // until then it holds nothing.
  class HomeFiles : public PosixFileSystem {
   public:
    explicit HomeFiles(std::string root) : root_(std::move(root)) {}
    PathKind Classify(const ByteString& path) override;
    bool ReadFile(const ByteString& path, ByteBuffer& out) override;
    bool ReadFileUpTo(const ByteString& path, size_t maxSize, ByteBuffer& out) override;
    std::unique_ptr<ReadStream> OpenForReading(const ByteString& path) override;
    bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) override;

   private:
    // Makes the root the working directory, creating it first when `create` is set.
    bool Enter(bool create);
    std::string root_;
    bool entered_ = false;
  };

  bool GoesHome(const ByteString& path);

  std::string gameFolder_;
  std::string homeFolder_;
  PosixFileSystem game_;
  HomeFiles home_;
  FallbackSaveFiles files_;
  std::map<std::string, bool> writable_;  // per folder, asked once a run
};

}  // namespace tsumugi
