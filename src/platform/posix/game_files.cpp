/*
 * Decides, path by path, whether a file the game writes goes to its own folder or to the same
 * relative place in the home folder. The constructor hands GoesHome to files_ as that test; it
 * probes the target folder by creating a file and keeps the answer in writable_. HomeFiles enters
 * its root on first use, and only a write creates folders there.
 */
#include "platform/posix/game_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/posix/player_folders.h"

namespace tsumugi {

namespace {

// Makes every missing folder of `folder`, private to the user as data folders are.
bool MakeFolders(const std::string& folder) {
  // Starting at 1 skips the leading slash: "/a/b" makes "/a", then "/a/b", where find gives npos
  // and substr takes the whole string.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    const std::string part = folder.substr(0, slash);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) return true;
  }
}

std::string ParentOf(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos || slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string HomeSaveFolder(const std::string& gameFolder) {
  const std::string base = PlayerBaseFolder(PlayerFolder::Data);
  return base.empty() ? std::string() : base + "/" + PlayerGameKey(gameFolder);
}

bool CanCreateFilesIn(const std::string& folder) {
  const std::string probe = folder + "/.tsumugi-write-probe-" + std::to_string(::getpid());
  // O_EXCL fails on an existing file of that name, so the unlink below removes only what was made
  // here.
  int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

bool GameFiles::HomeFiles::Enter(bool create) {
  if (entered_) return true;
  if (root_.empty() || (create && !MakeFolders(root_))) return false;
  // Only success is remembered, so a read that finds no folder yet does not keep a later write
  // from creating and entering it.
  entered_ = SetWorkingDirectory(ByteString(root_.c_str()));
  return entered_;
}

PathKind GameFiles::HomeFiles::Classify(const ByteString& path) {
  return Enter(false) ? PosixFileSystem::Classify(path) : PathKind::Missing;
}

bool GameFiles::HomeFiles::ReadFile(const ByteString& path, ByteBuffer& out) {
  return Enter(false) && PosixFileSystem::ReadFile(path, out);
}

bool GameFiles::HomeFiles::ReadFileUpTo(const ByteString& path, size_t maxSize, ByteBuffer& out) {
  return Enter(false) && PosixFileSystem::ReadFileUpTo(path, maxSize, out);
}

std::unique_ptr<ReadStream> GameFiles::HomeFiles::OpenForReading(const ByteString& path) {
  return Enter(false) ? PosixFileSystem::OpenForReading(path) : nullptr;
}

bool GameFiles::HomeFiles::WriteFileAtomically(const ByteString& path, const uint8_t* data,
                                               size_t size) {
  // Enter comes first because Resolve starts from the working directory it sets.
  if (!Enter(true) || !MakeFolders(ParentOf(Resolve(path)))) return false;
  return PosixFileSystem::WriteFileAtomically(path, data, size);
}

GameFiles::GameFiles(const std::string& gameFolder)
    : gameFolder_(gameFolder),
      homeFolder_(HomeSaveFolder(gameFolder)),
      home_(homeFolder_),
      files_(game_, home_, [this](const ByteString& path) { return GoesHome(path); }) {
  game_.SetWorkingDirectory(ByteString(gameFolder_.c_str()));
}

std::string GameFiles::WritePlace(const ByteString& path) {
  std::string host = game_.Resolve(path);
  if (host.empty() || !GoesHome(path)) return host;
  // With the game in /g and the home folder /h, "/g/save/1.dat" loses its first two characters and
  // becomes "/h/save/1.dat"; GoesHome has checked that prefix.
  return homeFolder_ + host.substr(gameFolder_.size());
}

// Only a path inside the game folder, named from the folder itself, has a twin at home.
bool GameFiles::GoesHome(const ByteString& path) {
  if (homeFolder_.empty() || game_.WorkingDirectory() != gameFolder_) return false;
  const std::string host = game_.Resolve(path);
  // The added slash keeps a sibling such as /g2 from passing as inside /g, and "/../" could lead
  // out again.
  if (host.rfind(gameFolder_ + "/", 0) != 0 || host.find("/../") != std::string::npos) {
    return false;
  }
  const std::string folder = ParentOf(host);
  auto known = writable_.find(folder);
  if (known == writable_.end()) known = writable_.emplace(folder, CanCreateFilesIn(folder)).first;
  return !known->second;
}

}  // namespace tsumugi
