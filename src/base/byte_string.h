// Growable Shift-JIS byte string. The text is a view inside an owned buffer whose start can move
// forward (so arguments can be consumed from the front without copying); it is always followed
// by a 0x00 byte that the length does not count.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace tsumugi {

class ByteString {
 public:
  ByteString();
  ByteString(const char* text);  // NOLINT(google-explicit-constructor): texts are everywhere
  ByteString(const char* data, size_t n);
  explicit ByteString(std::string_view text);
  ByteString(const ByteString& other);
  ByteString(ByteString&& other) noexcept;
  ByteString& operator=(const ByteString& other);
  ByteString& operator=(ByteString&& other) noexcept;
  ~ByteString() = default;

  const char* c_str() const { return buffer_.get() + start_; }
  const char* data() const { return buffer_.get() + start_; }
  char* data() { return buffer_.get() + start_; }
  const uint8_t* bytes() const { return reinterpret_cast<const uint8_t*>(data()); }
  size_t size() const { return length_; }
  bool empty() const { return length_ == 0; }
  size_t capacity() const { return capacity_; }
  uint8_t operator[](size_t i) const { return bytes()[i]; }
  std::string_view view() const { return {data(), length_}; }

  void Assign(const char* text);
  void Assign(const char* data, size_t n);  // at most n bytes, up to a 0x00
  void AssignBytes(const char* data, size_t n);  // exactly n bytes
  void AssignInt(int32_t value);
  void Append(const char* text);
  void Append(const char* data, size_t n);
  void Append(const ByteString& other) { Append(other.data(), other.size()); }
  void Append(std::string_view text) { Append(text.data(), text.size()); }
  void AppendByte(uint8_t byte);
  void AppendInt(int32_t value);
  void Clear();
  void Truncate(size_t n);
  // Drops the first i bytes by moving the view start; no copy.
  void DropFront(size_t i);
  void LowercaseAscii();

  bool operator==(const ByteString& other) const { return view() == other.view(); }
  bool operator==(const char* text) const { return view() == std::string_view(text); }
  bool operator!=(const ByteString& other) const { return !(*this == other); }
  bool operator!=(const char* text) const { return !(*this == text); }

 private:
  // Makes room for `needed` bytes of text plus the terminator from the view start.
  void Reserve(size_t needed);

  std::unique_ptr<char[]> buffer_;
  size_t start_ = 0;
  size_t capacity_ = 0;
  size_t length_ = 0;
};

// Plain unsigned byte order, the order of every map keyed by names.
struct ByteStringLess {
  using is_transparent = void;
  bool operator()(const ByteString& a, const ByteString& b) const { return a.view() < b.view(); }
  bool operator()(const ByteString& a, std::string_view b) const { return a.view() < b; }
  bool operator()(std::string_view a, const ByteString& b) const { return a < b.view(); }
};

// std::string_view compares through char_traits<char>, which compares as unsigned char.
static_assert(std::string_view("\x80") > std::string_view("a"));

}  // namespace tsumugi
