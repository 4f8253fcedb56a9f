/*
 * Keeps text as a window, start_ and length_, into an owned buffer of at least 64 bytes. Dropping
 * bytes from the front only moves the window; Reserve later wins that space back by sliding the
 * text to the buffer's start or copying it into a larger one. Code that adds text reserves first,
 * writes, and then puts the terminator back. Pointers from c_str() or data() can therefore go
 * stale when the string changes.
 */
#include "base/byte_string.h"

#include <algorithm>
#include <cstdio>

#include "base/sjis.h"

namespace tsumugi {

namespace {
constexpr size_t kInitialCapacity = 64;
}

ByteString::ByteString() : buffer_(new char[kInitialCapacity]), capacity_(kInitialCapacity) {
  buffer_[0] = 0;
}

// The default constructor runs first because AssignBytes compares addresses with an existing
// buffer and reserves within it.
ByteString::ByteString(const char* text) : ByteString() { Assign(text); }

ByteString::ByteString(const char* data, size_t n) : ByteString() { AssignBytes(data, n); }

ByteString::ByteString(std::string_view text) : ByteString() { AssignBytes(text.data(), text.size()); }

ByteString::ByteString(const ByteString& other) : ByteString() {
  AssignBytes(other.data(), other.size());
}

ByteString::ByteString(ByteString&& other) noexcept
    : buffer_(std::move(other.buffer_)),
      start_(other.start_),
      capacity_(other.capacity_),
      length_(other.length_) {
  // A moved-from string stays usable as an empty one.
  other.buffer_.reset(new char[kInitialCapacity]);
  other.buffer_[0] = 0;
  other.start_ = 0;
  other.capacity_ = kInitialCapacity;
  other.length_ = 0;
}

ByteString& ByteString::operator=(const ByteString& other) {
  if (this != &other) AssignBytes(other.data(), other.size());
  return *this;
}

// Swapping hands this string's old buffer to `other`, which so keeps a valid one for Clear to
// empty.
ByteString& ByteString::operator=(ByteString&& other) noexcept {
  if (this != &other) {
    std::swap(buffer_, other.buffer_);
    std::swap(start_, other.start_);
    std::swap(capacity_, other.capacity_);
    std::swap(length_, other.length_);
    other.Clear();
  }
  return *this;
}

// With capacity 64 and start_ 10, 60 bytes need 71 places counted from the buffer start but only
// 61 once moved, so the text slides down; 64 bytes need 65 and get a buffer of 128.
void ByteString::Reserve(size_t needed) {
  if (start_ + needed + 1 <= capacity_) return;
  if (needed + 1 <= capacity_) {
    // Big enough, but the view has moved: bring the text back to the buffer start.
    std::memmove(buffer_.get(), buffer_.get() + start_, length_ + 1);
    start_ = 0;
    return;
  }
  size_t capacity = kInitialCapacity;
  while (capacity < needed + 1) capacity *= 2;
  std::unique_ptr<char[]> grown(new char[capacity]);
  std::memcpy(grown.get(), buffer_.get() + start_, length_ + 1);
  buffer_ = std::move(grown);
  start_ = 0;
  capacity_ = capacity;
}

void ByteString::Assign(const char* text) { AssignBytes(text, std::strlen(text)); }

void ByteString::Assign(const char* data, size_t n) {
  const void* end = std::memchr(data, 0, n);
  AssignBytes(data, end ? static_cast<size_t>(static_cast<const char*>(end) - data) : n);
}

void ByteString::AssignBytes(const char* data, size_t n) {
  // The source may lie inside this string's own buffer (assigning a part of itself).
  if (data >= buffer_.get() && data < buffer_.get() + capacity_) {
    ByteString copy(std::string_view(data, n));
    *this = std::move(copy);
    return;
  }
  start_ = 0;
  length_ = 0;
  Reserve(n);
  std::memcpy(buffer_.get(), data, n);
  length_ = n;
  buffer_[n] = 0;
}

void ByteString::AssignInt(int32_t value) {
  Clear();
  AppendInt(value);
}

void ByteString::Append(const char* text) { Append(text, std::strlen(text)); }

void ByteString::Append(const char* data, size_t n) {
  if (n == 0) return;
  // Reserve may slide or free the very bytes being appended, so a part of this string is copied
  // first.
  if (data >= buffer_.get() && data < buffer_.get() + capacity_) {
    ByteString copy(std::string_view(data, n));
    Append(copy.data(), copy.size());
    return;
  }
  Reserve(length_ + n);
  std::memcpy(buffer_.get() + start_ + length_, data, n);
  length_ += n;
  buffer_[start_ + length_] = 0;
}

void ByteString::AppendByte(uint8_t byte) {
  Reserve(length_ + 1);
  buffer_[start_ + length_] = static_cast<char>(byte);
  ++length_;
  buffer_[start_ + length_] = 0;
}

void ByteString::AppendInt(int32_t value) {
  // The longest value, -2147483648, takes 11 characters and a terminator, so 16 are enough.
  char text[16];
  int n = std::snprintf(text, sizeof text, "%d", value);
  Append(text, static_cast<size_t>(n));
}

void ByteString::Clear() {
  start_ = 0;
  length_ = 0;
  buffer_[0] = 0;
}

void ByteString::Truncate(size_t n) {
  if (n >= length_) return;
  length_ = n;
  buffer_[start_ + length_] = 0;
}

// The terminator stays where it is, since start_ plus length_ does not change; an i past the end
// leaves an empty string.
void ByteString::DropFront(size_t i) {
  i = std::min(i, length_);
  start_ += i;
  length_ -= i;
}

void ByteString::LowercaseAscii() { tsumugi::LowercaseAscii(data(), length_); }

}  // namespace tsumugi
