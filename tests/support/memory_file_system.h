// An in-memory FileSystem for the tests and the fuzz targets. Paths follow the rules the
// engine expects of the real one: "\" (or "/") separates, ASCII case is ignored, so is a
// separator at either end, and a double-byte character whose trail byte is 0x5C stays whole.
// A file's folders exist implicitly; folders list their entries in the order they were added.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/sjis.h"
#include "platform/platform.h"

namespace tsumugi::testing {

class MemoryFileSystem : public FileSystem {
 public:
  void Add(const std::string& path, std::string_view bytes) {
    Put(path, std::vector<uint8_t>(bytes.begin(), bytes.end()), true);
  }
  void Add(const std::string& path, const std::vector<uint8_t>& bytes) { Put(path, bytes, true); }
  // A file that is listed and classified but cannot be read.
  void AddUnreadable(const std::string& path) { Put(path, {}, false); }
  void AddFolder(const std::string& path) {
    const std::string key = Key(path);
    if (key.empty() || Find(key)) return;
    AddFolder(Parent(key));
    nodes_.push_back({key, OwnName(path), true, {}, true});
  }

  bool Has(const std::string& path) const {
    const Node* node = Find(Key(path));
    return node && !node->isFolder;
  }
  // The file's bytes; empty when there is no such file.
  std::vector<uint8_t> Get(const std::string& path) const {
    const Node* node = Find(Key(path));
    return node && !node->isFolder ? node->bytes : std::vector<uint8_t>();
  }
  size_t FileCount() const {
    size_t n = 0;
    for (const Node& node : nodes_) n += node.isFolder ? 0 : 1;
    return n;
  }

  int reads = 0;                    // ReadFile calls, found or not
  bool failWrites = false;          // WriteFileAtomically refuses
  std::vector<std::string> listed;  // the folders ListFolder was asked for, as given

  PathKind Classify(const ByteString& path) override {
    const std::string key = Key(path.c_str());
    if (key.empty()) return PathKind::Folder;
    const Node* node = Find(key);
    if (!node) return PathKind::Missing;
    return node->isFolder ? PathKind::Folder : PathKind::File;
  }
  bool ReadFile(const ByteString& path, ByteBuffer& out) override {
    ++reads;
    const Node* node = Find(Key(path.c_str()));
    if (!node || node->isFolder || !node->readable) return false;
    out.Assign(node->bytes.data(), node->bytes.size());
    return true;
  }
  bool ListFolder(const ByteString& path, std::vector<FolderEntry>& out) override {
    out.clear();
    listed.push_back(path.c_str());
    const std::string folder = Key(path.c_str());
    if (!folder.empty()) {
      const Node* node = Find(folder);
      if (!node || !node->isFolder) return false;
    }
    for (const Node& node : nodes_) {
      if (Parent(node.key) == folder) out.push_back({ByteString(node.name.c_str()), node.isFolder});
    }
    return true;
  }
  bool SetWorkingDirectory(const ByteString&) override { return true; }
  bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) override {
    if (failWrites) return false;
    Put(path.c_str(), std::vector<uint8_t>(data, data + size), true);
    return true;
  }

 private:
  struct Node {
    std::string key;   // the whole path as Key() makes it
    std::string name;  // the last component as it was added
    bool isFolder;
    std::vector<uint8_t> bytes;
    bool readable;
  };

  void Put(const std::string& path, std::vector<uint8_t> bytes, bool readable) {
    const std::string key = Key(path);
    for (Node& node : nodes_) {
      if (node.key == key && !node.isFolder) {
        node.bytes = std::move(bytes);
        node.readable = readable;
        return;
      }
    }
    AddFolder(Parent(key));
    nodes_.push_back({key, OwnName(path), false, std::move(bytes), readable});
  }
  const Node* Find(const std::string& key) const {
    for (const Node& node : nodes_) {
      if (node.key == key) return &node;
    }
    return nullptr;
  }

  // "/" never occurs as a trail byte, so it can become "\" byte by byte.
  static std::string Key(std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    LowercaseAscii(path.data(), path.size());
    while (!path.empty() && path.front() == '\\') path.erase(0, 1);
    const char* last = FindLastByte(path.c_str(), '\\');
    if (last && static_cast<size_t>(last - path.c_str()) + 1 == path.size()) path.pop_back();
    return path;
  }
  static std::string Parent(const std::string& key) {
    const char* last = FindLastByte(key.c_str(), '\\');
    return last ? key.substr(0, static_cast<size_t>(last - key.c_str())) : std::string();
  }
  static std::string OwnName(std::string path) {
    for (char& c : path) {
      if (c == '/') c = '\\';
    }
    const char* last = FindLastByte(path.c_str(), '\\');
    if (last && static_cast<size_t>(last - path.c_str()) + 1 == path.size()) path.pop_back();
    last = FindLastByte(path.c_str(), '\\');
    return last ? path.substr(static_cast<size_t>(last - path.c_str()) + 1) : path;
  }

  std::vector<Node> nodes_;
};

}  // namespace tsumugi::testing
