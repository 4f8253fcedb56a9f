/*
 * Names the first obstacle to reading a file, checking the path before the size and the size
 * before the contents, and writes such reasons as log lines.
 */
#include "gfx/file_warning.h"

#include <memory>

#include "gfx/packed_file.h"
#include "gfx/resource_file.h"

namespace tsumugi {

std::string WhyUnreadable(FileSystem& files, const ByteString& path, size_t maxSize) {
  if (files.IsRefused(path)) return "outside the game folder";
  PathKind kind = files.Classify(path);
  if (kind == PathKind::Missing) return "missing";
  if (kind == PathKind::Folder) return "a folder, not a file";
  std::unique_ptr<ReadStream> stream = files.OpenForReading(path);
  if (!stream) return "cannot be opened";
  // With a 64-bit SIZE_MAX as the limit, the comparison alone would let a negative size through.
  if (stream->Size() < 0 || static_cast<uint64_t>(stream->Size()) > maxSize) {
    return "too large (" + std::to_string(stream->Size()) + " bytes, at most " +
           std::to_string(maxSize) + ")";
  }
  uint8_t header[16] = {};
  size_t got = stream->Read(header, sizeof header);
  // A file shorter than five bytes is never taken as packed.
  if (IsPackedFile(header, got)) return "damaged packed data";
  return {};
}

std::string WhyResourceUnreadable(FileSystem& files, const ByteString& name, size_t maxSize) {
  std::string why = WhyUnreadable(files, name, maxSize);
  // Only a missing plain file leads on to the packed name; any other result, even an empty one, is
  // final.
  if (why != "missing") return why;
  return WhyUnreadable(files, PackedFileName(name), maxSize);
}

void WarnAboutFile(LogSink* log, const char* what, const ByteString& path,
                   const std::string& reason) {
  if (!log) return;
  ByteString line(what);
  line.Append(" ");
  line.Append(path);
  line.Append(": ");
  line.Append(reason.c_str());
  log->Write(line);
}

}  // namespace tsumugi
