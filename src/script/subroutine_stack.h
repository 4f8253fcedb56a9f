// The subroutine stack (its record keeps the engine's own name, SUBSTACKDATA): return records of
// .sub calls and of text escapes that call hooks.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

#include "base/byte_string.h"

namespace tsumugi {

// Raised only by a pop or top of an empty stack, which every caller rules out first.
class ReadEmptyStack : public std::exception {
 public:
  const char* what() const noexcept override { return "read empty stack"; }
};

// `BytesOf(item)` is what an item keeps besides itself; the stack keeps their sum.
template <typename T>
class Stack {
 public:
  void Reserve(size_t n) { items_.reserve(n); }
  void Push(const T& item) {
    items_.push_back(item);
    bytes_ += BytesOf(item);
  }
  T Pop() {
    if (items_.empty()) throw ReadEmptyStack();
    T item = std::move(items_.back());
    items_.pop_back();
    bytes_ -= BytesOf(item);
    return item;
  }
  const T& Top() const {
    if (items_.empty()) throw ReadEmptyStack();
    return items_.back();
  }
  size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  size_t Bytes() const { return bytes_; }
  void Clear() {
    items_.clear();
    bytes_ = 0;
  }

 private:
  std::vector<T> items_;
  size_t bytes_ = 0;
};

struct SUBSTACKDATA {
  ByteString file;         // CurrentFileKey of the calling line
  int32_t line = 0;        // 1-based number of the calling line
  uint8_t resumeText = 0;  // the call interrupted a text line that continues after the return
  ByteString text;         // the rest of that text line
};

inline size_t BytesOf(const SUBSTACKDATA& record) {
  return record.file.size() + record.text.size();
}

using SubroutineStack = Stack<SUBSTACKDATA>;

// How deep calls may nest and how much text their records may keep: far beyond any real game,
// so that a call that never returns ends in a script error long before memory runs out.
constexpr size_t kMaxSubroutineDepth = 100000;
constexpr size_t kMaxSubroutineBytes = size_t{256} << 20;

inline bool HasRoomFor(const SubroutineStack& stack, const SUBSTACKDATA& record) {
  return stack.Size() < kMaxSubroutineDepth &&
         BytesOf(record) <= kMaxSubroutineBytes - std::min(stack.Bytes(), kMaxSubroutineBytes);
}

}  // namespace tsumugi
