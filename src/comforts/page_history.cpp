/*
 * Copies the window's lines into a bounded queue of pages, the oldest at the front.
 */
#include "comforts/page_history.h"

#include "text/message_window.h"

namespace tsumugi {

void PageHistory::Take(const MessageWindow& window) {
  Page page;
  bool any = false;
  LineRecord line;
  for (int32_t i = 0; window.GetLine(i, line); ++i) {
    any = any || !line.text.empty();
    page.push_back(line.text);
  }
  // Some line has text from here on, so trimming cannot empty the page.
  if (!any) return;
  while (!page.empty() && page.back().empty()) page.pop_back();
  pages_.push_back(std::move(page));
  if (pages_.size() > kMaxPages) pages_.pop_front();
}

}  // namespace tsumugi
