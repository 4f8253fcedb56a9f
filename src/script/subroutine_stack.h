// The subroutine stack (its record keeps the engine's own name, SUBSTACKDATA): return records of
// .sub calls and of text escapes that call hooks.
#pragma once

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

template <typename T>
class Stack {
 public:
  void Reserve(size_t n) { items_.reserve(n); }
  void Push(const T& item) { items_.push_back(item); }
  T Pop() {
    if (items_.empty()) throw ReadEmptyStack();
    T item = std::move(items_.back());
    items_.pop_back();
    return item;
  }
  const T& Top() const {
    if (items_.empty()) throw ReadEmptyStack();
    return items_.back();
  }
  size_t Size() const { return items_.size(); }
  bool Empty() const { return items_.empty(); }
  void Clear() { items_.clear(); }

 private:
  std::vector<T> items_;
};

struct SUBSTACKDATA {
  ByteString file;          // CurrentFileKey of the calling line
  int32_t line = 0;         // 1-based number of the calling line
  uint8_t resumeText = 0;   // the call interrupted a text line that continues after the return
  ByteString text;          // the rest of that text line
};

using SubroutineStack = Stack<SUBSTACKDATA>;

}  // namespace tsumugi
