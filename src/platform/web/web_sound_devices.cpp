/*
 * Plays sounds through the page's audio but works out positions and ends from the engine's clock.
 * StartTrack records where a part begins, where it ends and when it started, and the position and
 * end checks use only those values. The wave player has one voice and an end time, after which
 * RunOnMainThread marks it as no longer playing.
 */
#include "platform/web/web_sound_devices.h"

#include <algorithm>

namespace tsumugi {

uint32_t WebSoundDevice::CurrentPosition(Device& device) {
  const auto& d = static_cast<const Playback&>(device);
  const uint32_t played = clock_.Now() - d.startedAt;
  // Held at the part's end: from 5000 to 8000, the position after 4000 ms is 8000, not 9000.
  return d.partFrom + std::min(played, d.partEnd - d.partFrom);
}

void WebSoundDevice::StartTrack(Device& device, uint32_t at) {
  auto& d = static_cast<Playback&>(device);
  const SoundMedium& medium = d.medium;
  const uint32_t start = medium.StartOf(d.track);
  d.partFrom = at;
  // Never below `at`, so the unsigned partEnd - partFrom cannot wrap.
  d.partEnd = std::max(at, std::min(d.end, start + medium.lengths[d.track]));
  d.startedAt = clock_.Now();
  // A track without a file is silent but still takes its time, as the clock values are already
  // set.
  if (medium.paths[d.track].empty()) return;
  audio_.Play(d.id, audio_.Load(medium.paths[d.track]), at - start, d.partEnd - start, false,
              AudioGroup::Music);
}

void WebSoundDevice::StartWithoutTracks(Device& device) {
  auto& d = static_cast<Playback&>(device);
  // An empty part, which TrackOver finds finished at once.
  d.partFrom = d.partEnd = d.from;
  d.startedAt = clock_.Now();
}

// Over when the clock says so.
bool WebSoundDevice::TrackOver(Device& device) {
  const auto& d = static_cast<const Playback&>(device);
  return static_cast<int32_t>(clock_.Now() - d.startedAt) >=
         static_cast<int32_t>(d.partEnd - d.partFrom);
}

bool WebSoundDevice::TrackCheckIn(Device& device, uint32_t now, uint32_t& inMs) {
  const auto& d = static_cast<const Playback&>(device);
  inMs = MsUntil(now, d.startedAt + (d.partEnd - d.partFrom));
  return true;
}

// --- wave sounds ---

bool WebWavePlayer::Start(int32_t sound, uint32_t length, WaveMode mode) {
  audio_.Play(kVoice, sound, 0, -1, mode == WaveMode::Loop, AudioGroup::Sounds);
  playing_ = true;
  once_ = mode != WaveMode::Loop;
  endsAt_ = clock_.Now() + length;
  if (mode == WaveMode::Synchronous) {
    // Waits out the whole length, so a synchronous sound has ended and its voice is stopped on
    // return.
    clock_.Sleep(length);
    Stop();
  }
  return true;
}

bool WebWavePlayer::PlayFile(const ByteString& path, WaveMode mode) {
  // A new sound replaces the one playing, even when it cannot be played itself.
  Stop();
  uint32_t length = 0;
  if (!ProbeSoundFileHeaders(files_.OpenForReading(path), length)) return false;
  return Start(audio_.Load(path), length, mode);
}

bool WebWavePlayer::PlayMemorySynchronously(const uint8_t* data, size_t size) {
  Stop();
  ByteBuffer bytes;
  bytes.Assign(data, size);
  uint32_t length = 0;
  if (!ProbeSoundFileHeaders(std::make_unique<MemoryReadStream>(std::move(bytes)), length)) {
    return false;
  }
  const int32_t sound = audio_.LoadBytes(data, size);
  Start(sound, length, WaveMode::Synchronous);
  // Possible right away because the synchronous Start has already stopped the voice using this
  // sound.
  audio_.Forget(sound);
  return true;
}

void WebWavePlayer::Stop() {
  if (!playing_) return;
  audio_.Stop(kVoice);
  playing_ = false;
}

void WebWavePlayer::RunOnMainThread(MessageQueue&) {
  // Over by the clock; what is heard, if it started late, plays out.
  if (playing_ && once_ && static_cast<int32_t>(clock_.Now() - endsAt_) >= 0) playing_ = false;
}

bool WebWavePlayer::NextRun(uint32_t now, uint32_t& inMs) {
  // A loop has no end to wait for, so it asks for no run.
  if (!playing_ || !once_) return false;
  inMs = MsUntil(now, endsAt_);
  return true;
}

}  // namespace tsumugi
