// Whether the files that scenario lines name exist, looked up as the engine opens them: each
// component of the "\"-separated path matched ignoring ASCII case, relative to the game folder.
// Each folder is listed once, so that thousands of names cost thousands of look-ups in memory
// rather than as many folder scans. Safe to ask from several threads at once; each thread asks
// through a KnownFiles of its own, which remembers the answers without a lock.
#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

#include "base/byte_string.h"

namespace tsumugi {

class FileSystem;

class GameFileIndex {
 public:
  explicit GameFileIndex(FileSystem& files) : files_(files) {}

  // A file (not a folder) at the engine path.
  bool FileExists(const ByteString& path);
  // The packed form's path of a resource path.
  static ByteString PackedPath(const ByteString& path);

 private:
  struct Folder {
    bool readable = false;
    std::unordered_map<std::string, bool> entries;  // lowercased name -> is a folder
  };
  const Folder& ListedFolder(const std::string& lowercased, const ByteString& path);
  bool LookUp(const ByteString& path);

  FileSystem& files_;
  std::mutex lock_;
  std::unordered_map<std::string, Folder> folders_;  // by lowercased path, "" = the game folder
};

// One thread's answers from a shared GameFileIndex: a path asked again takes no lock.
class KnownFiles {
 public:
  explicit KnownFiles(GameFileIndex& index) : index_(index) {}

  bool FileExists(const ByteString& path);
  // As a picture or MIDI file is opened: the path itself, or else the same path with its
  // extension (from its last ".") replaced by ".dpa", the packed form.
  bool ResourceExists(const ByteString& path);

 private:
  GameFileIndex& index_;
  std::unordered_map<std::string, bool> answers_;  // by lowercased path
};

}  // namespace tsumugi
