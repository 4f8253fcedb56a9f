/*
 * Opens a game file, trying a second name when the first fails, and serves it from one of two
 * places: the PlainFile or a buffer of unpacked bytes. Open picks the place from the first 16
 * bytes and records it in storage_, on which the other file operations then branch. In memory
 * position_ drives the reads, while on disk PlainFile keeps its own place. Reset goes back to the
 * closed state: disk storage with no file, where reads give 0 or null.
 */
#include "gfx/resource_file.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "base/sjis.h"
#include "gfx/packed_file.h"

namespace tsumugi {

ByteString PackedFileName(const ByteString& name) {
  ByteString result = name;
  if (const char* dot = FindLastByte(result.c_str(), '.')) {
    // Cuts from the dot on, so "bg01.bmp" becomes "bg01.dpa"; a name with no dot just gains the
    // extension.
    result.Truncate(static_cast<size_t>(dot - result.c_str()));
  }
  result.Append(".dpa");
  return result;
}

void ResourceFile::Reset() {
  file_.reset();
  name_.Clear();
  data_.Free();
  storage_ = kDisk;
  position_ = 0;
}

int32_t ResourceFile::Open(const ByteString& name, int32_t mode, size_t maxSize) {
  Reset();
  auto file = std::make_unique<PlainFile>(files_);
  // The second name is tried after any failure of the first, including a file over maxSize. name_
  // keeps the name asked for, whichever of the two opened.
  if (!file->Open(name, mode, maxSize) && !file->Open(PackedFileName(name), mode, maxSize)) {
    return 0;
  }
  file_ = std::move(file);
  name_ = name;

  uint8_t header[16] = {};
  file_->Read(header, sizeof header);
  // The position after the read gives the number of header bytes that arrived, so a 5-byte file is
  // tested with got = 5 and not 16.
  size_t got = static_cast<size_t>(std::min<int64_t>(file_->Tell(), sizeof header));
  file_->Seek(0, 0);
  if (!IsPackedFile(header, got)) return 1;

  ByteBuffer packed;
  // The packed bytes must leave file_ before it is closed. They live in the local buffer only
  // until unpacking ends.
  file_->TakeContents(packed);
  file_.reset();
  if (!UnpackPackedFile(packed.data(), packed.size(), data_)) {
    Reset();
    return 0;
  }
  storage_ = kMemory;
  position_ = 0;
  return 1;
}

char* ResourceFile::ReadLine(char* buffer, int32_t n) {
  if (storage_ == kDisk) return file_ ? file_->ReadLine(buffer, n) : nullptr;
  int64_t size = static_cast<int64_t>(data_.size());
  // At the end of the data null is returned, except for n == 1, which has room for the terminator
  // alone and gives an empty string at any position.
  if (n <= 0 || (n > 1 && (position_ < 0 || position_ >= size))) return nullptr;
  int32_t count = 0;
  while (count < n - 1 && position_ >= 0 && position_ < size) {
    char c = static_cast<char>(data_[static_cast<size_t>(position_++)]);
    buffer[count++] = c;
    if (c == '\n') break;
  }
  buffer[count] = 0;
  return buffer;
}

int32_t ResourceFile::Read(void* destination, size_t length) {
  if (storage_ == kDisk) return file_ ? file_->Read(destination, length) : 0;
  int64_t size = static_cast<int64_t>(data_.size());
  size_t available = position_ >= 0 && position_ < size ? static_cast<size_t>(size - position_) : 0;
  size_t n = std::min(length, available);
  if (n) std::memcpy(destination, data_.data() + position_, n);
  // A short read still copies and consumes what was left: asking for 10 bytes with 4 remaining
  // moves the position by 4 and returns 0.
  position_ += static_cast<int64_t>(n);
  return n == length ? 1 : 0;
}

int32_t ResourceFile::Write(const void* source, size_t length) {
  if (storage_ == kMemory) return 1;
  return file_ ? file_->Write(source, length) : 0;
}

int64_t ResourceFile::Size() const {
  if (storage_ == kMemory) return static_cast<int64_t>(data_.size());
  return file_ ? file_->Size() : 0;
}

int32_t ResourceFile::Seek(int32_t offset, int32_t origin) {
  if (storage_ == kDisk) {
    if (file_) {
      file_->Seek(offset, origin);
      position_ = file_->Tell();
    }
    return 1;
  }
  // The new position is stored unchecked. One before the start or past the end is accepted here,
  // and Read and ReadLine then treat it as having no data.
  if (origin == 0) position_ = offset;
  if (origin == 1) position_ += offset;
  if (origin == 2) position_ = static_cast<int64_t>(data_.size()) + offset;
  return 1;
}

void ResourceFile::TakeContents(ByteBuffer& out) {
  if (storage_ == kMemory) {
    out = std::move(data_);
  } else if (file_) {
    file_->TakeContents(out);
  } else {
    out = ByteBuffer();
  }
  Reset();
}

bool ReadResourceFile(FileSystem& files, const ByteString& name, ByteBuffer& out, size_t maxSize) {
  out.Resize(0);
  ResourceFile file(files);
  if (!file.Open(name, kOpenRead, maxSize)) return false;
  file.TakeContents(out);
  return true;
}

}  // namespace tsumugi
