// The pages of the main message window the player has read, as the game wrote them: each
// page's lines, taken when the window is cleared, the newest last, at most 200.
#pragma once

#include <cstddef>
#include <deque>
#include <vector>

#include "base/byte_string.h"

namespace tsumugi {

class MessageWindow;

class PageHistory {
 public:
  static constexpr size_t kMaxPages = 200;
  using Page = std::vector<ByteString>;

  // Keeps the window's lines as a page; an empty window leaves no page.
  void Take(const MessageWindow& window);
  size_t Count() const { return pages_.size(); }
  // 0 is the oldest page kept.
  const Page& At(size_t index) const { return pages_[index]; }

 private:
  std::deque<Page> pages_;
};

}  // namespace tsumugi
