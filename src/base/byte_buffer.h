// Growable raw byte buffer for whole files and compiled code. Capacity grows in powers of two
// from 1,024 bytes. The bytes live in a malloc block, so that growing and shrinking a large
// buffer remaps its pages instead of copying them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace tsumugi {

class ByteBuffer {
 public:
  ByteBuffer() = default;
  ByteBuffer(const ByteBuffer& other);
  ByteBuffer& operator=(const ByteBuffer& other);
  // A buffer moved from is empty, without room.
  ByteBuffer(ByteBuffer&& other) noexcept;
  ByteBuffer& operator=(ByteBuffer&& other) noexcept;

  uint8_t* data() { return data_.get(); }
  const uint8_t* data() const { return data_.get(); }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  uint8_t operator[](size_t i) const { return data_.get()[i]; }

  void Assign(const void* bytes, size_t n);
  void Append(const void* bytes, size_t n);
  // Counts n bytes that were written into the reserved room just past the size.
  void CommitAppended(size_t n) { size_ += n; }
  void AppendByte(uint8_t byte);
  void AppendU32(uint32_t value);  // little-endian
  // Makes room for n more bytes without changing the size; false when n cannot be held.
  bool Reserve(size_t total);
  void Resize(size_t n);  // grows or shrinks the size; new bytes are zero
  // Combines n bytes from offset with `mask` by exclusive-or, in place; the range is clipped to
  // the size. Applying it twice restores the bytes.
  void MaskRange(size_t offset, size_t n, uint8_t mask);
  void ShrinkToFit();
  void Free();

 private:
  struct FreeBytes {
    void operator()(uint8_t* p) const;
  };
  // Moves the bytes to a block of exactly `capacity` bytes.
  void Reallocate(size_t capacity);

  std::unique_ptr<uint8_t, FreeBytes> data_;
  size_t capacity_ = 0;
  size_t size_ = 0;
};

}  // namespace tsumugi
