// A file opened for reading in pieces, for media files that are too large to read whole. The
// decoders of the media backends pull from it; a file system without streaming hands out its
// whole-file read as a MemoryReadStream.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "base/byte_buffer.h"

namespace tsumugi {

class ReadStream {
 public:
  virtual ~ReadStream() = default;
  // Up to `size` bytes from the current position; fewer at the end, 0 at the end or on error.
  virtual size_t Read(void* out, size_t size) = 0;
  // False (position unchanged) outside 0 .. Size().
  virtual bool Seek(int64_t position) = 0;
  virtual int64_t Tell() const = 0;
  virtual int64_t Size() const = 0;
};

class MemoryReadStream : public ReadStream {
 public:
  explicit MemoryReadStream(ByteBuffer bytes) : bytes_(std::move(bytes)) {}
  size_t Read(void* out, size_t size) override {
    size_t n = std::min(size, bytes_.size() - position_);
    if (n > 0) std::memcpy(out, bytes_.data() + position_, n);
    position_ += n;
    return n;
  }
  bool Seek(int64_t position) override {
    if (position < 0 || static_cast<uint64_t>(position) > bytes_.size()) return false;
    position_ = static_cast<size_t>(position);
    return true;
  }
  int64_t Tell() const override { return static_cast<int64_t>(position_); }
  int64_t Size() const override { return static_cast<int64_t>(bytes_.size()); }

 private:
  ByteBuffer bytes_;
  size_t position_ = 0;
};

}  // namespace tsumugi
