/*
 * Tidies and joins game paths, finding separators through the Shift-JIS scanners so that half of a
 * double-byte character is not mistaken for one.
 */
#include "base/paths.h"

#include <cstring>

#include "base/sjis.h"

namespace tsumugi {

bool IsAbsolutePath(const ByteString& path) {
  return path.size() >= 2 && path[0] != 0 && !IsLeadByte(path[0]) && path[1] == ':';
}

bool EndsWithBackslash(const ByteString& path) {
  const char* last = FindLastByte(path.c_str(), '\\');
  return last && static_cast<size_t>(last - path.c_str()) + 1 == path.size();
}

void NormaliseFolderPath(ByteString& path) {
  if (!path.empty() && path[0] == '\\') path.DropFront(1);
  if (!EndsWithBackslash(path)) return;
  // `C:` without its backslash would mean the drive's current folder rather than its root.
  if (IsAbsolutePath(path) && path.size() == 3) return;
  path.Truncate(path.size() - 1);
}

bool MediaFilePath(const ByteString& name, const ByteString& folder, const char* defaultExtension,
                   ByteString& out) {
  out.Clear();
  if (!IsAbsolutePath(name) && !folder.empty()) {
    out.Append(folder);
    if (!EndsWithBackslash(folder)) out.AppendByte('\\');
  }
  out.Append(name);
  const char* slash = FindLastByte(name.c_str(), '\\');
  const char* component = slash ? slash + 1 : name.c_str();
  // Only the last component is searched for a dot, so `v1.2\bg` still gets the extension, which
  // must bring its own dot.
  if (!FindFirstByte(component, '.')) out.Append(defaultExtension);
  if (out.size() > kMaxPath) {
    out.Clear();
    return false;
  }
  return true;
}

}  // namespace tsumugi
