/*
 * Builds the list of tracks that a sound device plays and answers where each one starts and how
 * long it is. The two loaders fill paths and lengths in step, one entry per track, and the queries
 * rely on that. A single sound file is a medium with one track.
 */
#include "platform/common/sound_medium.h"

#include <string>

#include "base/ascii.h"

namespace tsumugi {

namespace {

constexpr const char* kExtensions[] = {".ogg", ".flac", ".wav", ".mp3"};
constexpr int kMaxTrack = 99;

// "trackNN.ext" -> NN, for a name matched ignoring case; 0 when it is not a track file.
int TrackNumberOf(const ByteString& name) {
  const std::string n = LowercasedAscii(name.view());
  if (n.size() < 8 || n.compare(0, 5, "track") != 0) return 0;
  if (n[5] < '0' || n[5] > '9' || n[6] < '0' || n[6] > '9') return 0;
  // All that follows the two digits must be a known extension, so "track012.ogg" is not a track.
  std::string ext = n.substr(7);
  for (const char* known : kExtensions) {
    if (ext == known) return (n[5] - '0') * 10 + (n[6] - '0');
  }
  return 0;
}

}  // namespace

// Summed in 64 bits, so that a very long medium stops at the largest value instead of wrapping
// round.
uint32_t SoundMedium::TotalLength() const {
  uint64_t total = 0;
  for (uint32_t length : lengths) total += length;
  return total > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(total);
}

// An index past the end gives the total length: with lengths 1000, 0 and 2000, index 2 gives 1000
// and index 3 gives 3000.
uint32_t SoundMedium::StartOf(size_t index) const {
  uint64_t start = 0;
  for (size_t i = 0; i < index && i < lengths.size(); ++i) start += lengths[i];
  return start > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(start);
}

bool LoadSoundFileMedium(FileSystem& files, const ByteString& path, SoundLengthProbe probe,
                         SoundMedium& out) {
  out = {};
  uint32_t length = 0;
  if (!probe(files.OpenForReading(path), length)) return false;
  out.paths.push_back(path);
  out.lengths.push_back(length);
  return true;
}

bool LoadCdMedium(FileSystem& files, SoundLengthProbe probe, SoundMedium& out) {
  out = {};
  // Indexed by track number, so slot 0 stays unused.
  std::vector<ByteString> found(kMaxTrack + 1);
  // The game folder first, then its "cd" folder; the first file found for a track wins.
  for (const char* folder : {"", "cd"}) {
    std::vector<FolderEntry> entries;
    if (!files.ListFolder(ByteString(folder), entries)) continue;
    for (const FolderEntry& entry : entries) {
      int track = entry.isFolder ? 0 : TrackNumberOf(entry.name);
      if (track < 1 || !found[track].empty()) continue;
      ByteString path(folder);
      if (!path.empty()) path.Append("\\");
      path.Append(entry.name);
      found[track] = path;
    }
  }
  int last = 0;
  for (int t = 1; t <= kMaxTrack; ++t) {
    if (!found[t].empty()) last = t;
  }
  if (last == 0) return false;
  for (int t = 1; t <= last; ++t) {
    uint32_t length = 0;
    if (!found[t].empty() && probe(files.OpenForReading(found[t]), length)) {
      out.paths.push_back(found[t]);
      out.lengths.push_back(length);
    } else {
      // A gap still takes an entry, or later tracks would shift to wrong numbers: with only tracks
      // 2 and 3 on disk, three entries are made and the first is empty.
      out.paths.emplace_back();
      out.lengths.push_back(0);
    }
  }
  return true;
}

bool SoundMedium::TrackCount(int32_t& count) const {
  if (paths.empty()) return false;
  count = static_cast<int32_t>(paths.size());
  return true;
}

bool SoundMedium::TrackPosition(int32_t track, uint32_t& position) const {
  if (track < 1 || static_cast<size_t>(track) > paths.size()) return false;
  position = StartOf(static_cast<size_t>(track - 1));
  return true;
}

bool SoundMedium::TrackLength(int32_t track, uint32_t& ms) const {
  if (track < 1 || static_cast<size_t>(track) > paths.size()) return false;
  ms = lengths[static_cast<size_t>(track - 1)];
  return true;
}

}  // namespace tsumugi
