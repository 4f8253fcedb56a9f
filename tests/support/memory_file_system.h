// An in-memory FileSystem for tests: paths are compared ignoring ASCII case with "\" or "/"
// separators, relative to the root; folders exist implicitly.
#pragma once

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tsumugi::testing {

// Keeps each file as an entry in one map, from a normalized key to the spelling and bytes it was
// added with. Every path argument that is looked up or stored goes through Key(), so "Data\A.txt"
// and "/data/a.txt" name the same file. Folders are not stored: Classify() and ListFolder() infer
// them from keys that begin with the folder's key and a slash.
class MemoryFileSystem : public FileSystem {
 public:
  // Adding a path again replaces both the bytes and the remembered spelling.
  void Add(const std::string& path, const std::string& bytes) { files_[Key(path)] = {path, bytes}; }

  PathKind Classify(const ByteString& path) override {
    std::string key = Key(std::string(path.view()));
    if (files_.count(key)) return PathKind::File;
    if (key.empty()) return PathKind::Folder;
    for (const auto& [k, v] : files_) {
      // The added slash keeps "dat" from matching "data/a.txt".
      if (k.rfind(key + "/", 0) == 0) return PathKind::Folder;
    }
    return PathKind::Missing;
  }
  bool ReadFile(const ByteString& path, ByteBuffer& out) override {
    auto it = files_.find(Key(std::string(path.view())));
    if (it == files_.end()) return false;
    out.Assign(it->second.second.data(), it->second.second.size());
    return true;
  }
  bool ListFolder(const ByteString& path, std::vector<FolderEntry>& out) override {
    out.clear();
    std::string prefix = Key(std::string(path.view()));
    if (!prefix.empty()) prefix += "/";
    std::vector<std::string> seen;
    for (const auto& [k, v] : files_) {
      if (k.rfind(prefix, 0) != 0) continue;
      // The key differs in length from the path only by trimmed slashes, so the name's original
      // case is read from the path's tail: for "Data/Start.TXT" and prefix "data/", 14 - 5 = 9
      // characters, "Start.TXT".
      std::string rest = v.first.substr(v.first.size() - (k.size() - prefix.size()));
      size_t slash = rest.find_first_of("/\\");
      std::string name = rest.substr(0, slash);
      // A folder holding several files turns up once per file but is listed once.
      if (std::find(seen.begin(), seen.end(), name) != seen.end()) continue;
      seen.push_back(name);
      FolderEntry entry;
      entry.name = ByteString(name.c_str());
      entry.isFolder = slash != std::string::npos;
      out.push_back(entry);
    }
    // The root exists even when empty; another folder without files counts as missing.
    return !seen.empty() || prefix.empty();
  }
  bool SetWorkingDirectory(const ByteString&) override { return true; }
  bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) override {
    Add(std::string(path.view()), std::string(reinterpret_cast<const char*>(data), size));
    return true;
  }

 private:
  static std::string Key(std::string path) {
    for (char& c : path) {
      if (c == '\\') c = '/';
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    while (!path.empty() && path.front() == '/') path.erase(0, 1);
    while (!path.empty() && path.back() == '/') path.pop_back();
    return path;
  }
  std::map<std::string, std::pair<std::string, std::string>> files_;  // key -> (path, bytes)
};

}  // namespace tsumugi::testing
