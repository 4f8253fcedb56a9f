// One copy per game folder: an flock on a lock file named after the folder's full path, in
// $XDG_RUNTIME_DIR (or /tmp). The holder listens on a UNIX socket beside it, through which a
// second copy sends its caption to ask for the window.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tsumugi {

class PosixInstanceLock : public InstanceLock {
 public:
  // `folder`: where the lock and socket live; empty: $XDG_RUNTIME_DIR, else /tmp.
  explicit PosixInstanceLock(std::string folder = "");
  ~PosixInstanceLock() override;
  PosixInstanceLock(const PosixInstanceLock&) = delete;
  PosixInstanceLock& operator=(const PosixInstanceLock&) = delete;

  bool Acquire(const ByteString& gameFolder) override;
  void Release() override;
  void AskFirstCopyToShow(const ByteString& caption) override;
  bool TakeShowRequest(ByteString& caption) override;

  const std::string& LockPath() const { return lockPath_; }
  const std::string& SocketPath() const { return socketPath_; }

 private:
  void NamePaths(const ByteString& gameFolder);

  std::string folder_;
  std::string lockPath_;
  std::string socketPath_;
  int lockFd_ = -1;
  int listenFd_ = -1;
};

}  // namespace tsumugi
