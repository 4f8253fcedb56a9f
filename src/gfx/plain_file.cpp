/*
 * Keeps a file's bytes in memory between Open and Close, so reads, writes and seeks touch only the
 * buffer and a 64-bit position. A write marks the buffer dirty, and Close stores it only then.
 * Open in a write mode empties the file on disk at once, before any Write.
 */
#include "gfx/plain_file.h"

#include <algorithm>
#include <climits>
#include <cstring>

namespace tsumugi {
namespace {

// Creating or truncating a file when it is opened, as the standard modes "w" and "a" do.
bool CreateEmpty(FileSystem& files, const ByteString& name) {
  // Gives the zero-length write a real address instead of null.
  static const uint8_t kNothing = 0;
  return files.WriteFileAtomically(name, &kNothing, 0);
}

}  // namespace

int32_t PlainFile::Open(const ByteString& name, int32_t mode, size_t maxSize) {
  Close();
  bool read = mode == kOpenReadText || mode == kOpenRead;
  bool write = mode == kOpenWriteText || mode == kOpenWrite;
  bool append = mode == kOpenAppendText || mode == kOpenAppend;
  if (!read && !write && !append) return 0;
  contents_.Resize(0);
  if (read && !files_.ReadFileUpTo(name, maxSize, contents_)) return 0;
  if (write && !CreateEmpty(files_, name)) return 0;
  if (append) {
    // An existing file that cannot be read fails the open rather than being emptied by
    // CreateEmpty.
    if (files_.Classify(name) == PathKind::File) {
      if (!files_.ReadFileUpTo(name, maxSize, contents_)) return 0;
    } else if (!CreateEmpty(files_, name)) {
      return 0;
    }
  }
  open_ = true;
  canRead_ = read || append;
  canWrite_ = write || append;
  append_ = append;
  dirty_ = false;
  position_ = 0;
  name_ = name;
  return 1;
}

void PlainFile::TakeContents(ByteBuffer& out) {
  out = std::move(contents_);
  contents_ = ByteBuffer();
  // Must be cleared before Close, which would otherwise write the now empty buffer over the file.
  dirty_ = false;
  Close();
}

void PlainFile::Close() {
  if (!open_) return;
  if (dirty_) files_.WriteFileAtomically(name_, contents_.data(), contents_.size());
  open_ = false;
  dirty_ = false;
  contents_.Free();
  name_.Clear();
}

char* PlainFile::ReadLine(char* buffer, int32_t n) {
  if (!open_ || !canRead_ || n <= 0) return nullptr;
  int64_t size = static_cast<int64_t>(contents_.size());
  // With n == 1 there is room for the 0 byte alone, so even at the end the result is an empty
  // string, not null.
  if (n > 1 && position_ >= size) return nullptr;
  int32_t count = 0;
  while (count < n - 1 && position_ < size) {
    char c = static_cast<char>(contents_[static_cast<size_t>(position_++)]);
    buffer[count++] = c;
    if (c == '\n') break;
  }
  buffer[count] = 0;
  return buffer;
}

int32_t PlainFile::Read(void* buffer, size_t length) {
  if (!open_ || !canRead_ || length == 0) return 0;
  int64_t size = static_cast<int64_t>(contents_.size());
  if (position_ >= size) return 0;
  // A short block is still copied and passed over: with 3 bytes left and a length of 4, 3 bytes
  // arrive and the result is 0.
  size_t available = static_cast<size_t>(size - position_);
  size_t n = std::min(length, available);
  std::memcpy(buffer, contents_.data() + position_, n);
  position_ += static_cast<int64_t>(n);
  return n == length ? 1 : 0;
}

int32_t PlainFile::Write(const void* buffer, size_t length) {
  if (!open_ || !canWrite_ || length == 0) return 0;
  // Append modes write at the end whatever Seek did before.
  if (append_) position_ = static_cast<int64_t>(contents_.size());
  // Subtracting on the right keeps the test itself from overflowing and `end` within INT32_MAX.
  if (position_ > INT32_MAX || length > static_cast<size_t>(INT32_MAX - position_)) return 0;
  size_t end = static_cast<size_t>(position_) + length;
  if (end > contents_.size()) contents_.Resize(end);  // a gap after a seek past the end is 0
  std::memcpy(contents_.data() + position_, buffer, length);
  position_ = static_cast<int64_t>(end);
  dirty_ = true;
  return 1;
}

int32_t PlainFile::Seek(int32_t offset, int32_t origin) {
  if (!open_) return 1;
  // An unknown origin gives -1, which the next line turns into no move.
  int64_t base = origin == 0 ? 0 : origin == 1 ? position_ : origin == 2 ? Size() : -1;
  if (base < 0) return 1;
  int64_t target = base + offset;
  if (target >= 0 && target <= INT32_MAX) position_ = target;
  return 1;
}

}  // namespace tsumugi
