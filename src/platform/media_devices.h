// The media devices behind the MP3, CD and movie players (MCI's "MPEGVideo", CD audio and AVI
// devices) and the wave player behind PlaySoundA. Times are milliseconds of the medium. A device
// tells the engine that playback ended by posting MessageId::MciNotify (a = notification code,
// b = device id) to the engine's queue from the main thread, as MM_MCINOTIFY reaches a window.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_string.h"

namespace tsumugi {

namespace mci {
// MM_MCINOTIFY codes.
constexpr int32_t kNotifySuccessful = 1;
constexpr int32_t kNotifySuperseded = 2;
constexpr int32_t kNotifyAborted = 4;
constexpr int32_t kNotifyFailure = 8;
}  // namespace mci

// One kind of MCI device; each Open makes one open device with its own id. Ids are never 0 and
// are unique among every device of a backend, so a notification names exactly one.
class MediaDevice {
 public:
  virtual ~MediaDevice() = default;
  // `path` is an engine path of the file to play (the CD audio device takes an empty path: the
  // disc). Returns the new device's id, or 0 when it cannot be opened.
  virtual int32_t Open(const ByteString& path) = 0;
  virtual bool Close(int32_t id) = 0;
  virtual bool Length(int32_t id, uint32_t& ms) = 0;
  virtual bool Position(int32_t id, uint32_t& ms) = 0;
  // Plays from `from` up to `to` (negative: to the end). With `notify`, a successful notification
  // is posted when `to` is reached; with `repeat`, playback starts again at `from` instead and
  // never ends by itself. A new play supersedes a pending notification (posted as superseded).
  virtual bool Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) = 0;
  // Stops at once; a pending play notification is posted as aborted. With `notify` the stop
  // itself reports success when done.
  virtual bool Stop(int32_t id, bool notify) = 0;
};

// The CD audio device: its disc is a row of tracks laid end to end, positions counted from the
// start of the first one.
class CdAudioDevice : public MediaDevice {
 public:
  // False when there is no disc.
  virtual bool TrackCount(int32_t id, int32_t& count) = 0;
  // Track numbers start at 1.
  virtual bool TrackPosition(int32_t id, int32_t track, uint32_t& position) = 0;
  virtual bool TrackLength(int32_t id, int32_t track, uint32_t& ms) = 0;
};

// The movie device. Its pictures cover the whole client area of the main window.
class MovieDevice : public MediaDevice {
 public:
  // "window ... handle": the movie is drawn into the main window.
  virtual bool AttachToWindow(int32_t id) = 0;
  // "put ... destination": the picture fills the whole client area.
  virtual bool FillClientArea(int32_t id) = 0;
};

enum class WaveMode { Once, Loop, Synchronous };

// PlaySoundA: one sound at a time; a new one replaces the one playing, even when the new one
// cannot be played.
class WavePlayer {
 public:
  virtual ~WavePlayer() = default;
  // A wave file by engine path. Synchronous returns when the sound has ended. False: nothing
  // plays (a missing or unreadable file).
  virtual bool PlayFile(const ByteString& path, WaveMode mode) = 0;
  // A whole RIFF WAVE file image in memory, played to its end before returning.
  virtual bool PlayMemorySynchronously(const uint8_t* data, size_t size) = 0;
  virtual void Stop() = 0;
};

}  // namespace tsumugi
