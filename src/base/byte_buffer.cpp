/*
 * Keeps one malloc block and the count of bytes used in it. Writers ask Reserve for room, which
 * rounds the capacity up and leaves the resizing to Reallocate. Copies duplicate the bytes, while
 * moves hand the block over and zero the source's counts.
 */
#include "base/byte_buffer.h"

#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

namespace tsumugi {

ByteBuffer::ByteBuffer(const ByteBuffer& other) { Assign(other.data(), other.size()); }

ByteBuffer& ByteBuffer::operator=(const ByteBuffer& other) {
  if (this != &other) Assign(other.data(), other.size());
  return *this;
}

ByteBuffer::ByteBuffer(ByteBuffer&& other) noexcept
    : data_(std::move(other.data_)),
      capacity_(std::exchange(other.capacity_, 0)),
      size_(std::exchange(other.size_, 0)) {}

ByteBuffer& ByteBuffer::operator=(ByteBuffer&& other) noexcept {
  if (this != &other) {
    data_ = std::move(other.data_);
    capacity_ = std::exchange(other.capacity_, 0);
    size_ = std::exchange(other.size_, 0);
  }
  return *this;
}

void ByteBuffer::FreeBytes::operator()(uint8_t* p) const { std::free(p); }

void ByteBuffer::Reallocate(size_t capacity) {
  void* moved = std::realloc(data_.get(), capacity);
  // data_ still owns the old block here, so a failed allocation throws with the contents intact.
  if (!moved) throw std::bad_alloc();
  (void)data_.release();
  // realloc has already disposed of the old block, so its pointer was released, not freed, before
  // the new one is adopted.
  data_.reset(static_cast<uint8_t*>(moved));
  capacity_ = capacity;
}

bool ByteBuffer::Reserve(size_t total) {
  if (total <= capacity_) return true;
  // The search restarts at 1024 whatever the present capacity, so a buffer shrunk to 3000 bytes
  // goes to 4096 when 3001 are needed. False means doubling would overflow; a failed allocation
  // throws instead.
  size_t capacity = 1024;
  while (capacity < total) {
    if (capacity > (SIZE_MAX >> 1)) return false;
    capacity <<= 1;
  }
  Reallocate(capacity);
  return true;
}

void ByteBuffer::Assign(const void* bytes, size_t n) {
  if (n && bytes >= data_.get() && bytes < data_.get() + capacity_) {
    std::memmove(data_.get(), bytes, n);
    size_ = n;
    return;
  }
  size_ = 0;
  Append(bytes, n);
}

void ByteBuffer::Append(const void* bytes, size_t n) {
  if (n == 0) return;
  // Bytes from this same block are copied out first, because Reserve may move the block and leave
  // the pointer dangling.
  if (bytes >= data_.get() && bytes < data_.get() + capacity_) {
    ByteBuffer copy;
    copy.Assign(bytes, n);
    Append(copy.data(), n);
    return;
  }
  Reserve(size_ + n);
  std::memcpy(data_.get() + size_, bytes, n);
  size_ += n;
}

void ByteBuffer::AppendByte(uint8_t byte) {
  Reserve(size_ + 1);
  data_.get()[size_++] = byte;
}

void ByteBuffer::AppendU32(uint32_t value) {
  uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                      static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  Append(bytes, 4);
}

void ByteBuffer::Resize(size_t n) {
  if (n > size_) {
    Reserve(n);
    std::memset(data_.get() + size_, 0, n - size_);
  }
  size_ = n;
}

void ByteBuffer::MaskRange(size_t offset, size_t n, uint8_t mask) {
  if (offset >= size_) return;
  // Comparing by subtraction keeps offset + n from overflowing: with size 10, offset 8 and n 5,
  // the end is 10.
  size_t end = n > size_ - offset ? size_ : offset + n;
  for (size_t i = offset; i < end; ++i) data_.get()[i] ^= mask;
}

void ByteBuffer::ShrinkToFit() {
  if (capacity_ == size_) return;
  // realloc to zero bytes has no portable result, so an empty buffer frees its block instead.
  if (size_ == 0) {
    Free();
    return;
  }
  Reallocate(size_);
}

void ByteBuffer::Free() {
  data_.reset();
  capacity_ = 0;
  size_ = 0;
}

}  // namespace tsumugi
