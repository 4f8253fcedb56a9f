// A disk file held in memory while it is open, with the numbered open modes of the engine's
// file object. Reading modes take the whole file when it is opened; writing modes write it
// back when it is closed.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_buffer.h"
#include "base/byte_string.h"
#include "platform/platform.h"

namespace tsumugi {

// The open modes and the standard mode strings they stand for. Text and binary modes behave
// alike: there is no line-end translation to make on this system.
enum OpenMode : int32_t {
  kOpenReadText = 2,    // "r"
  kOpenRead = 3,        // "rb", what every caller uses
  kOpenWriteText = 4,   // "w"
  kOpenWrite = 5,       // "wb"
  kOpenAppendText = 8,  // "a+"
  kOpenAppend = 9,      // "a+b"
};

class PlainFile {
 public:
  explicit PlainFile(FileSystem& files) : files_(files) {}
  PlainFile(const PlainFile&) = delete;
  PlainFile& operator=(const PlainFile&) = delete;
  ~PlainFile() { Close(); }

  // 1 on success, 0 on failure (also for a mode not listed above, or a file to be read that is
  // larger than maxSize). Closes an open file first.
  int32_t Open(const ByteString& name, int32_t mode, size_t maxSize = SIZE_MAX);
  // Hands over the whole contents without a copy and closes the file unwritten.
  void TakeContents(ByteBuffer& out);
  void Close();
  bool IsOpen() const { return open_; }
  const ByteString& Name() const { return name_; }

  // Reads at most n - 1 bytes, stopping after a line feed, and ends them with a 0 byte. Null at
  // the end of the file (nothing read) or when closed, as fgets.
  char* ReadLine(char* buffer, int32_t n);
  // One block of `length` bytes: 1 when all of it was read (or written), 0 otherwise; a block
  // of 0 bytes also gives 0, as fread and fwrite do.
  int32_t Read(void* buffer, size_t length);
  int32_t Write(const void* buffer, size_t length);
  // origin 0: from the start, 1: from the current position, 2: from the end. A position before
  // the start or past the 32-bit range of file positions is refused and changes nothing.
  // Always 1.
  int32_t Seek(int32_t offset, int32_t origin);
  int64_t Tell() const { return open_ ? position_ : 0; }
  int64_t Size() const { return open_ ? static_cast<int64_t>(contents_.size()) : 0; }

 private:
  FileSystem& files_;
  bool open_ = false;
  bool canRead_ = false;
  bool canWrite_ = false;
  bool append_ = false;
  bool dirty_ = false;
  int64_t position_ = 0;
  ByteBuffer contents_;
  ByteString name_;
};

}  // namespace tsumugi
