#include "platform/posix/host_paths.h"

#include <limits.h>
#include <stdlib.h>

#include <vector>

namespace tsumugi {

namespace {

// Folds "." and ".." of an absolute path whose existing part has no links left.
std::string FoldDots(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    std::string part = path.substr(start, slash - start);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    start = slash + 1;
  }
  std::string out;
  for (const std::string& part : parts) out += "/" + part;
  return out.empty() ? "/" : out;
}

}  // namespace

std::string CanonicalHostPath(const std::string& path) {
  if (path.empty() || path[0] != '/') return {};
  // The longest prefix that the system can follow; what is left of it does not exist yet.
  std::string head = path;
  std::string tail;
  for (;;) {
    char buffer[PATH_MAX];
    if (::realpath(head.c_str(), buffer)) {
      std::string joined = buffer;
      if (!tail.empty()) joined += "/" + tail;
      return FoldDots(joined);
    }
    size_t slash = head.find_last_of('/');
    if (slash == std::string::npos || head == "/") return {};
    std::string last = head.substr(slash + 1);
    tail = tail.empty() ? last : last + "/" + tail;
    head = slash == 0 ? "/" : head.substr(0, slash);
  }
}

bool IsWithinFolder(const std::string& path, const std::string& folder) {
  if (path.empty() || folder.empty()) return false;
  if (folder == "/") return path[0] == '/';
  if (path.compare(0, folder.size(), folder) != 0) return false;
  return path.size() == folder.size() || path[folder.size()] == '/';
}

}  // namespace tsumugi
