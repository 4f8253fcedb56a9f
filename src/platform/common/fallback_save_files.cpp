/*
 * Routes each file operation to one of two file systems. Reads and classification choose through a
 * shared helper on each call, writes go by the predicate alone, and the remaining operations are
 * the game's. Both file systems are held by reference and must outlive this object.
 */
#include "platform/common/fallback_save_files.h"

#include <utility>

namespace tsumugi {

FallbackSaveFiles::FallbackSaveFiles(FileSystem& game, FileSystem& home,
                                     std::function<bool(const ByteString&)> goesHome)
    : game_(game), home_(home), goesHome_(std::move(goesHome)) {}

FileSystem& FallbackSaveFiles::ReadFrom(const ByteString& path) {
  // The home folder first: a game that never wrote there is not asked about at all.
  if (home_.Classify(path) == PathKind::File && goesHome_(path)) return home_;
  // Also reached when home holds the file but the predicate says no, so a leftover home copy does
  // not hide the game's file.
  return game_;
}

PathKind FallbackSaveFiles::Classify(const ByteString& path) {
  return ReadFrom(path).Classify(path);
}

bool FallbackSaveFiles::ReadFile(const ByteString& path, ByteBuffer& out) {
  return ReadFrom(path).ReadFile(path, out);
}

bool FallbackSaveFiles::ReadFileUpTo(const ByteString& path, size_t maxSize, ByteBuffer& out) {
  return ReadFrom(path).ReadFileUpTo(path, maxSize, out);
}

bool FallbackSaveFiles::Identify(const ByteString& path, FileIdentity& out) {
  return game_.Identify(path, out);
}

bool FallbackSaveFiles::IsRefused(const ByteString& path) { return game_.IsRefused(path); }

bool FallbackSaveFiles::ListFolder(const ByteString& path, std::vector<FolderEntry>& out) {
  return game_.ListFolder(path, out);
}

bool FallbackSaveFiles::SetWorkingDirectory(const ByteString& path) {
  return game_.SetWorkingDirectory(path);
}

bool FallbackSaveFiles::WriteFileAtomically(const ByteString& path, const uint8_t* data,
                                            size_t size) {
  // Does not ask whether home already has the file, as the first write must create it there. Once
  // it exists, ReadFrom finds it and reads return the new contents.
  return (goesHome_(path) ? home_ : game_).WriteFileAtomically(path, data, size);
}

std::unique_ptr<ReadStream> FallbackSaveFiles::OpenForReading(const ByteString& path) {
  return ReadFrom(path).OpenForReading(path);
}

}  // namespace tsumugi
