// What the sound devices play: one sound file, or the CD's tracks laid end to end. The CD's
// tracks are ripped files of the game, "trackNN" with .ogg, .flac, .wav or .mp3, in the game
// folder or its "cd" folder; the disc ends with the highest track found, and a track in between
// that is missing or cannot be decoded is there with no length.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "base/byte_string.h"
#include "platform/platform.h"

namespace tsumugi {

struct SoundMedium {
  std::vector<ByteString> paths;  // one per track; empty: a silent, absent track
  std::vector<uint32_t> lengths;  // ms
  uint32_t TotalLength() const;
  // Where track `index` (from 0) starts.
  uint32_t StartOf(size_t index) const;
  // The CD queries by track number (from 1); false for a track the medium does not have.
  bool TrackCount(int32_t& count) const;
  bool TrackPosition(int32_t track, uint32_t& position) const;
  bool TrackLength(int32_t track, uint32_t& ms) const;
};

// How a backend learns a sound file's length: false when it cannot play the file.
using SoundLengthProbe = bool (*)(std::unique_ptr<ReadStream> stream, uint32_t& ms);

// One playable sound file; false if it cannot be opened or decoded.
bool LoadSoundFileMedium(FileSystem& files, const ByteString& path, SoundLengthProbe probe,
                         SoundMedium& out);
// The CD's tracks; false when no track file exists (no disc).
bool LoadCdMedium(FileSystem& files, SoundLengthProbe probe, SoundMedium& out);

}  // namespace tsumugi
