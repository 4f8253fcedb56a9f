/*
 * Prefixes each notice, writes it to stderr and flushes at once.
 */
#include "platform/common/stderr_notices.h"

#include <cstdio>

namespace tsumugi {

void StderrNotices::Write(const std::string& line) {
  std::fprintf(stderr, "tsumugi: %s\n", line.c_str());
  std::fflush(stderr);
}

}  // namespace tsumugi
