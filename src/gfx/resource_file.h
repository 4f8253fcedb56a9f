// A game file read either as itself or, when it does not exist, under the same name with the
// extension ".dpa". Contents that begin with the packed signature are unpacked into memory on
// opening and read from there, whatever the name; callers never see the difference.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "base/byte_buffer.h"
#include "base/byte_string.h"
#include "gfx/plain_file.h"
#include "platform/platform.h"

namespace tsumugi {

class ResourceFile {
 public:
  explicit ResourceFile(FileSystem& files) : files_(files) {}
  ResourceFile(const ResourceFile&) = delete;
  ResourceFile& operator=(const ResourceFile&) = delete;
  ~ResourceFile() { Reset(); }

  // 1 when the file (or its ".dpa" form) was opened, 0 otherwise. A packed file whose data is
  // damaged does not open.
  // A file larger than maxSize (before unpacking) does not open.
  int32_t Open(const ByteString& name, int32_t mode, size_t maxSize = SIZE_MAX);
  char* ReadLine(char* buffer, int32_t n);
  // Memory storage copies what lies between the position and the end, advances by that much
  // and gives 1 only when all `length` bytes were there.
  int32_t Read(void* destination, size_t length);
  // Memory storage writes nothing and gives 1.
  int32_t Write(const void* source, size_t length);
  // The unpacked size for a packed file, the file's own size otherwise.
  int64_t Size() const;
  int32_t Seek(int32_t offset, int32_t origin);
  void Reset();
  // The whole (unpacked) contents, handed over without a copy; the file is then closed.
  void TakeContents(ByteBuffer& out);

  bool IsPacked() const { return storage_ == kMemory; }
  const ByteString& Name() const { return name_; }

 private:
  enum Storage : int32_t { kDisk = 0, kMemory = 1 };

  FileSystem& files_;
  std::unique_ptr<PlainFile> file_;
  Storage storage_ = kDisk;
  int64_t position_ = 0;
  ByteString name_;
  ByteBuffer data_;
};

// The name a missing file is looked for under: cut at the last "." of the whole path (never a
// trail byte of a double-byte character) and ".dpa" appended.
ByteString PackedFileName(const ByteString& name);

// Reads a whole game file as every loader does (open in mode 3, take it at once), refusing one
// larger than maxSize before it is read. The file is held in memory once.
bool ReadResourceFile(FileSystem& files, const ByteString& name, ByteBuffer& out,
                      size_t maxSize = SIZE_MAX);

}  // namespace tsumugi
