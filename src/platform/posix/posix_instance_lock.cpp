#include "platform/posix/posix_instance_lock.h"

#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace tsumugi {

namespace {

constexpr size_t kMaxCaption = 1024;
constexpr int kRequestTimeoutMs = 200;

std::string RuntimeFolder() {
  const char* runtime = std::getenv("XDG_RUNTIME_DIR");
  struct stat st;
  if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode)) return runtime;
  return "/tmp";
}

// FNV-1a: a short, stable name for a path of any length.
std::string Fingerprint(const std::string& text) {
  uint64_t hash = 1469598103934665603ull;
  for (unsigned char c : text) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  char out[17];
  std::snprintf(out, sizeof out, "%016llx", static_cast<unsigned long long>(hash));
  return out;
}

bool FillAddress(const std::string& path, sockaddr_un& address) {
  std::memset(&address, 0, sizeof address);
  address.sun_family = AF_UNIX;
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

}  // namespace

PosixInstanceLock::PosixInstanceLock(std::string folder) : folder_(std::move(folder)) {}

PosixInstanceLock::~PosixInstanceLock() { Release(); }

void PosixInstanceLock::NamePaths(const ByteString& gameFolder) {
  std::string path(gameFolder.view());
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) path = resolved;
  std::string folder = folder_.empty() ? RuntimeFolder() : folder_;
  // /tmp is shared by every user; the runtime folder is the user's own.
  std::string prefix = folder + "/tsumugi-";
  if (folder_.empty() && folder == "/tmp") prefix += std::to_string(::getuid()) + "-";
  const std::string base = prefix + Fingerprint(path);
  lockPath_ = base + ".lock";
  socketPath_ = base + ".sock";
}

bool PosixInstanceLock::Acquire(const ByteString& gameFolder) {
  Release();
  NamePaths(gameFolder);
  lockFd_ = ::open(lockPath_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  // A lock file that cannot be made is no reason to refuse the player the game.
  if (lockFd_ < 0) return true;
  if (::flock(lockFd_, LOCK_EX | LOCK_NB) != 0) {
    const bool held = errno == EWOULDBLOCK;
    ::close(lockFd_);
    lockFd_ = -1;
    return !held;
  }
  // Whoever holds the lock owns the socket name, so an old socket is a dead copy's.
  ::unlink(socketPath_.c_str());
  sockaddr_un address;
  if (!FillAddress(socketPath_, address)) return true;
  listenFd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listenFd_ < 0) return true;
  if (::bind(listenFd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      ::listen(listenFd_, 4) != 0) {
    ::close(listenFd_);
    listenFd_ = -1;
  }
  return true;
}

void PosixInstanceLock::Release() {
  if (listenFd_ >= 0) {
    ::close(listenFd_);
    listenFd_ = -1;
    // Still under the lock, so no new holder's socket can be removed here.
    ::unlink(socketPath_.c_str());
  }
  if (lockFd_ >= 0) {
    // The lock file stays: removing it would let two copies lock two different files.
    ::close(lockFd_);
    lockFd_ = -1;
  }
}

void PosixInstanceLock::AskFirstCopyToShow(const ByteString& caption) {
  sockaddr_un address;
  if (socketPath_.empty() || !FillAddress(socketPath_, address)) return;
  int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return;
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    size_t size = std::min(caption.size(), kMaxCaption);
    const char* data = caption.data();
    while (size > 0) {
      ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
      if (n <= 0) break;
      data += n;
      size -= static_cast<size_t>(n);
    }
  }
  ::close(fd);
}

bool PosixInstanceLock::TakeShowRequest(ByteString& caption) {
  if (listenFd_ < 0) return false;
  int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
  if (fd < 0) return false;
  // The sender writes its caption and closes at once; a silent peer is given up on soon.
  std::string text;
  char buffer[256];
  while (text.size() < kMaxCaption) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, kRequestTimeoutMs) <= 0) break;
    ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    text.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  caption.AssignBytes(text.data(), std::min(text.size(), kMaxCaption));
  return true;
}

}  // namespace tsumugi
