/*
 * Answers whether a file exists from folder listings kept in memory. KnownFiles looks in its own
 * answers first and passes a new path to the shared GameFileIndex, which walks it component by
 * component under its lock and lists a folder the first time a path leads through it. Listings and
 * answers are never refreshed, so files created later may go unseen.
 */
#include "lint_files.h"

#include <vector>

#include "base/paths.h"
#include "base/sjis.h"
#include "platform/platform.h"

namespace tsumugi {

namespace {

std::string Lowercased(std::string_view text) {
  std::string out(text);
  LowercaseAscii(out.data(), out.size());
  return out;
}

// The components of an engine path, split at "\" and "/" outside double-byte pairs.
std::vector<std::string_view> Components(std::string_view path) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  for (size_t i = 0; i < path.size(); ++i) {
    // The second byte of a pair may equal "\" (0x5C), as in 表 (0x95 0x5C), and must not split the
    // name.
    if (IsLeadByte(path[i])) {
      ++i;
    } else if (path[i] == '\\' || path[i] == '/') {
      // Empty components, from doubled or trailing separators, are dropped.
      if (i > start) parts.push_back(path.substr(start, i - start));
      start = i + 1;
    }
  }
  if (start < path.size()) parts.push_back(path.substr(start));
  return parts;
}

}  // namespace

// "bg\sky.bmp" gives "bg\sky.dpa"; a path without any "." just gets ".dpa" added.
ByteString GameFileIndex::PackedPath(const ByteString& path) {
  const char* dot = FindLastByte(path.c_str(), '.');
  ByteString packed(path.c_str(), dot ? static_cast<size_t>(dot - path.c_str()) : path.size());
  packed.Append(".dpa");
  return packed;
}

bool GameFileIndex::FileExists(const ByteString& path) {
  std::lock_guard<std::mutex> hold(lock_);
  return LookUp(path);
}

bool KnownFiles::ResourceExists(const ByteString& path) {
  return FileExists(path) || FileExists(GameFileIndex::PackedPath(path));
}

bool KnownFiles::FileExists(const ByteString& path) {
  std::string key = Lowercased(path.view());
  auto found = answers_.find(key);
  if (found != answers_.end()) return found->second;
  bool exists = index_.FileExists(path);
  answers_.emplace(std::move(key), exists);
  return exists;
}

bool GameFileIndex::LookUp(const ByteString& path) {
  if (path.empty()) return false;
  std::vector<std::string_view> parts = Components(path.view());
  bool plain = !IsAbsolutePath(path) && path[0] != '\\' && path[0] != '/' && !parts.empty();
  for (std::string_view part : parts) plain = plain && part != "." && part != "..";
  // Drive letters, the file system root and "." or ".." are left to the file system itself.
  if (!plain) return files_.Classify(path) == PathKind::File;

  // Two spellings grow side by side: the lowercased key for the cache and the path as written for
  // the listing. "BG\Sky.bmp" finds "bg" in the listing of ".", then "sky.bmp" in that of ".\BG".
  std::string folderKey;
  ByteString folderPath(".");
  for (size_t i = 0; i < parts.size(); ++i) {
    const Folder& folder = ListedFolder(folderKey, folderPath);
    auto entry = folder.entries.find(Lowercased(parts[i]));
    if (entry == folder.entries.end()) return false;
    bool last = i + 1 == parts.size();
    // The last component must be a file, and each one before it a folder.
    if (last) return !entry->second;
    if (!entry->second) return false;
    if (!folderKey.empty()) folderKey += '\\';
    folderKey += entry->first;
    folderPath.AppendByte('\\');
    folderPath.Append(parts[i]);
  }
  return false;
}

const GameFileIndex::Folder& GameFileIndex::ListedFolder(const std::string& lowercased,
                                                         const ByteString& path) {
  auto found = folders_.find(lowercased);
  if (found != folders_.end()) return found->second;
  Folder folder;
  std::vector<FolderEntry> entries;
  // A folder that cannot be listed is cached as well, with whatever entries came, so it is not
  // asked for again.
  folder.readable = files_.ListFolder(path, entries);
  for (const FolderEntry& entry : entries) {
    folder.entries.emplace(Lowercased(entry.name.view()), entry.isFolder);
  }
  return folders_.emplace(lowercased, std::move(folder)).first->second;
}

}  // namespace tsumugi
