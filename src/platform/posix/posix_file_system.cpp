#include "platform/posix/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/ascii.h"
#include "base/sjis.h"
#include "base/text_encoding.h"
#include "platform/posix/host_paths.h"

namespace tsumugi {

namespace {

// stat follows symbolic links, so a link whose target is gone counts as missing.
bool Exists(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0;
}

// Splits an engine path into components at "\" and "/", stepping over double-byte pairs.
std::vector<std::string> SplitComponents(const char* p, size_t n) {
  std::vector<std::string> parts;
  std::string current;
  for (size_t i = 0; i < n; ++i) {
    char c = p[i];
    // A trail byte can be 0x5C, the code of "\", as in the pair 0x95 0x5C; taking both bytes at
    // once keeps such a name whole.
    if (IsLeadByte(c) && i + 1 < n) {
      current += c;
      current += p[++i];
    } else if (c == '\\' || c == '/') {
      // Empty components are dropped, so doubled and trailing separators make no difference.
      if (!current.empty()) parts.push_back(current);
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.empty()) parts.push_back(current);
  return parts;
}

// write may take only part of the data, so this goes on from where the last call stopped.
bool WriteAll(int fd, const uint8_t* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(fd, data, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;  // no progress: never spin
    data += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Removes the temporary files "<name>.tmp<pid>" that saves of `target` by processes which no
// longer exist left behind when they were killed; those of living processes are theirs.
void RemoveStaleTemporaries(const std::string& folder, const std::string& target) {
  size_t slash = target.rfind('/');
  const std::string prefix = target.substr(slash == std::string::npos ? 0 : slash + 1) + ".tmp";
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  std::vector<std::string> stale;
  while (dirent* entry = ::readdir(dir)) {
    const char* name = entry->d_name;
    if (std::strncmp(name, prefix.c_str(), prefix.size()) != 0) continue;
    const char* digits = name + prefix.size();
    if (!*digits || std::strspn(digits, "0123456789") != std::strlen(digits)) continue;
    if (std::strlen(digits) > 9) continue;
    pid_t pid = static_cast<pid_t>(std::atol(digits));
    if (pid <= 0 || pid == ::getpid()) continue;
    if (::kill(pid, 0) != 0 && errno == ESRCH) stale.push_back(folder + "/" + name);
  }
  ::closedir(dir);
  for (const std::string& path : stale) ::unlink(path.c_str());
}

// Owns the open file and closes it when destroyed. The size is the one measured at opening and
// also limits Seek, which accepts the end position itself.
class PosixReadStream : public ReadStream {
 public:
  PosixReadStream(std::FILE* file, int64_t size) : file_(file), size_(size) {}
  ~PosixReadStream() override { std::fclose(file_); }
  size_t Read(void* out, size_t size) override { return std::fread(out, 1, size, file_); }
  bool Seek(int64_t position) override {
    if (position < 0 || position > size_) return false;
    return ::fseeko(file_, static_cast<off_t>(position), SEEK_SET) == 0;
  }
  int64_t Tell() const override { return static_cast<int64_t>(::ftello(file_)); }
  int64_t Size() const override { return size_; }

 private:
  std::FILE* file_;
  int64_t size_;
};

}  // namespace

std::unique_ptr<ReadStream> PosixFileSystem::OpenForReading(const ByteString& path) {
  std::string host = Resolve(path);
  if (host.empty()) return nullptr;
  std::FILE* file = std::fopen(host.c_str(), "rb");
  if (!file) return nullptr;
  struct stat st;
  if (::fstat(::fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) {
    std::fclose(file);
    return nullptr;
  }
  return std::make_unique<PosixReadStream>(file, static_cast<int64_t>(st.st_size));
}

PosixFileSystem::PosixFileSystem() {
  // A write beyond the file-size limit must fail like any other failed write (the save then
  // reports its failure) instead of killing the process.
  ::signal(SIGXFSZ, SIG_IGN);
  char buffer[PATH_MAX];
  workingDirectory_ = ::getcwd(buffer, sizeof buffer) ? buffer : ".";
}

std::string PosixFileSystem::Resolve(const ByteString& path) const {
  std::string host = Map(path);
  if (root_.empty()) return host;
  // Followed through "..", drive letters and symlinks to where it really leads.
  if (IsWithinFolder(CanonicalHostPath(host), root_)) return host;
  // A path asked for twice in a row (looked at, then opened) is named once.
  if (refusalLog_ && path != lastRefused_) {
    lastRefused_ = path;
    ByteString line("refused a path outside the game folder: ");
    line.Append(path);
    refusalLog_->Write(line);
  }
  return {};
}

bool PosixFileSystem::IsRefused(const ByteString& path) {
  return !root_.empty() && !IsWithinFolder(CanonicalHostPath(Map(path)), root_);
}

std::string PosixFileSystem::Map(const ByteString& path) const {
  const char* p = path.c_str();
  size_t n = path.size();
  std::string host;
  // A drive letter or a leading separator starts from the root of the file system.
  bool absolute = false;
  if (n >= 2 && !IsLeadByte(p[0]) && p[0] != 0 && p[1] == ':') {
    p += 2;
    n -= 2;
    absolute = true;
  } else if (n >= 1 && (p[0] == '/' || p[0] == '\\')) {
    absolute = true;
  }
  host = absolute ? "" : workingDirectory_;
  for (const std::string& part : SplitComponents(p, n)) {
    if (part == ".") continue;
    if (part == "..") {
      size_t slash = host.rfind('/');
      host = slash == std::string::npos || slash == 0 ? "/" : host.substr(0, slash);
      continue;
    }
    // Names on disk may be UTF-8 (converted on copy) or the raw CP932 bytes.
    std::string utf8 = Cp932ToUtf8(part);
    std::string base = host.empty() || host.back() != '/' ? host + "/" : host;
    if (Exists(base + utf8)) {
      host = base + utf8;
      continue;
    }
    if (Exists(base + part)) {
      host = base + part;
      continue;
    }
    std::string found;
    if (DIR* dir = ::opendir(base.c_str())) {
      while (dirent* entry = ::readdir(dir)) {
        std::string name = entry->d_name;
        if (EqualsIgnoringAsciiCase(name, utf8) || EqualsIgnoringAsciiCase(name, part)) {
          found = name;
          break;
        }
      }
      ::closedir(dir);
    }
    host = base + (found.empty() ? utf8 : found);
  }
  if (host.empty()) host = "/";
  return host;
}

PathKind PosixFileSystem::Classify(const ByteString& path) {
  if (path.empty()) return PathKind::Missing;
  std::string host = Resolve(path);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0) return PathKind::Missing;
  return S_ISDIR(st.st_mode) ? PathKind::Folder : PathKind::File;
}

bool PosixFileSystem::Identify(const ByteString& path, FileIdentity& out) {
  std::string host = Resolve(path);
  struct stat st;
  if (host.empty() || ::stat(host.c_str(), &st) != 0) return false;
  out.device = static_cast<uint64_t>(st.st_dev);
  out.inode = static_cast<uint64_t>(st.st_ino);
  return true;
}

bool PosixFileSystem::ReadFile(const ByteString& path, ByteBuffer& out) {
  return ReadFileUpTo(path, SIZE_MAX, out);
}

bool PosixFileSystem::ReadFileUpTo(const ByteString& path, size_t maxSize, ByteBuffer& out) {
  std::string host = Resolve(path);
  if (host.empty()) return false;
  int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) ||
      static_cast<uint64_t>(st.st_size) > maxSize) {
    ::close(fd);
    return false;
  }
  out.Resize(0);
  // One byte over, so that the read which finds the end needs no more room.
  if (!out.Reserve(static_cast<size_t>(st.st_size) + 1)) {
    ::close(fd);
    return false;
  }
  // Straight into the buffer; a file that grew since the stat takes more rounds.
  for (;;) {
    if (out.capacity() == out.size() && !out.Reserve(out.size() + 65536)) {
      ::close(fd);
      return false;
    }
    ssize_t n = ::read(fd, out.data() + out.size(), out.capacity() - out.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.CommitAppended(static_cast<size_t>(n));
    // A file that grows while it is read is held to the same bound.
    if (out.size() > maxSize) {
      ::close(fd);
      out.Free();
      return false;
    }
  }
  ::close(fd);
  return true;
}

bool PosixFileSystem::ListFolder(const ByteString& path, std::vector<FolderEntry>& out) {
  out.clear();
  std::string host = Resolve(path);
  if (host.empty()) return false;
  DIR* dir = ::opendir(host.c_str());
  if (!dir) return false;
  while (dirent* entry = ::readdir(dir)) {
    if (std::strcmp(entry->d_name, ".") == 0 || std::strcmp(entry->d_name, "..") == 0) continue;
    FolderEntry item;
    std::string cp932 = Utf8ToCp932(entry->d_name);
    // A name that is not UTF-8 is taken as the raw CP932 bytes it probably is.
    if (Cp932ToUtf8(cp932) != entry->d_name) cp932 = entry->d_name;
    item.name.AssignBytes(cp932.data(), cp932.size());
    struct stat st;
    std::string full = host + "/" + entry->d_name;
    if (::stat(full.c_str(), &st) == 0) {
      item.isFolder = S_ISDIR(st.st_mode);
      if (S_ISREG(st.st_mode)) item.size = static_cast<uint64_t>(st.st_size);
    }
    out.push_back(std::move(item));
  }
  ::closedir(dir);
  return true;
}

bool PosixFileSystem::SetWorkingDirectory(const ByteString& path) {
  // The game folder comes from the player, not from the game: it is mapped, not confined.
  std::string host = Map(path);
  struct stat st;
  if (::stat(host.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  char buffer[PATH_MAX];
  if (::realpath(host.c_str(), buffer)) host = buffer;
  workingDirectory_ = host;
  root_ = host;
  return true;
}

bool PosixFileSystem::WriteFileAtomically(const ByteString& path, const uint8_t* data,
                                          size_t size) {
  const std::string target = Resolve(path);
  if (target.empty()) return false;
  return WriteHostFileAtomically(target, data, size);
}

bool WriteHostFileAtomically(const std::string& target, const uint8_t* data, size_t size) {
  return WriteHostFileAtomically(target, {FilePiece{data, size}});
}

bool WriteHostFileAtomically(const std::string& target, std::initializer_list<FilePiece> pieces) {
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "." : target.substr(0, slash);
  if (folder.empty()) folder = "/";
  RemoveStaleTemporaries(folder, target);
  std::string temp = target + ".tmp" + std::to_string(::getpid());
  int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  // The new file keeps the old one's permissions, except that a read-only file becomes writable
  // for its owner, as the engine always did. The old file itself is not touched until the
  // rename, so a failure leaves it exactly as it was.
  struct stat st;
  bool ok = true;
  if (::stat(target.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
    ok = ::fchmod(fd, (st.st_mode & 07777) | S_IWUSR) == 0;
  }
  for (const FilePiece& piece : pieces) ok = ok && WriteAll(fd, piece.data, piece.size);
  ok = ok && ::fsync(fd) == 0;
  ok = (::close(fd) == 0) && ok;
  if (!ok || ::rename(temp.c_str(), target.c_str()) != 0) {
    ::unlink(temp.c_str());
    return false;
  }
  int dirfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirfd >= 0) {
    ::fsync(dirfd);
    ::close(dirfd);
  }
  return true;
}

}  // namespace tsumugi
