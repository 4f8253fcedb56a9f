#include "platform/web/web_sound_devices.h"

#include <algorithm>

#include "platform/common/sound_file_headers.h"

namespace tsumugi {

int32_t WebSoundDevice::Open(const ByteString& path) {
  auto device = std::make_unique<Device>();
  if (kind_ == Kind::SoundFile) {
    if (!LoadSoundFileMedium(files_, path, ProbeSoundFileHeaders, device->medium)) return 0;
  } else {
    // No track files is a drive without a disc: it opens, but has no tracks to tell of.
    LoadCdMedium(files_, ProbeSoundFileHeaders, device->medium);
  }
  return open_.Add(std::move(device));
}

void WebSoundDevice::Halt(Device& device) {
  if (device.playing) device.position = CurrentPosition(device);
  audio_.Stop(device.id);
  device.playing = false;
}

bool WebSoundDevice::Close(int32_t id) {
  return open_.Close(id, [this](Device& device) { Halt(device); });
}

bool WebSoundDevice::Length(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->medium.TotalLength();
  return true;
}

uint32_t WebSoundDevice::CurrentPosition(Device& device) {
  const uint32_t played = clock_.Now() - device.startedAt;
  return device.partFrom + std::min(played, device.partEnd - device.partFrom);
}

bool WebSoundDevice::Position(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->playing ? CurrentPosition(*device) : device->position;
  return true;
}

size_t WebSoundDevice::TrackAt(const Device& device, uint32_t at) const {
  size_t track = 0;
  while (track + 1 < device.medium.lengths.size() && device.medium.StartOf(track + 1) <= at) {
    ++track;
  }
  return track;
}

void WebSoundDevice::StartTrack(Device& device, size_t track, uint32_t at) {
  const SoundMedium& medium = device.medium;
  const uint32_t start = medium.StartOf(track);
  device.track = track;
  device.partFrom = at;
  device.partEnd = std::max(at, std::min(device.end, start + medium.lengths[track]));
  device.startedAt = clock_.Now();
  if (medium.paths[track].empty()) return;
  audio_.Play(device.id, audio_.Load(medium.paths[track]), at - start, device.partEnd - start,
              false, AudioGroup::Music);
}

bool WebSoundDevice::Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) {
  Device* device = Find(id);
  if (!device) return false;
  const uint32_t length = device->medium.TotalLength();
  const uint32_t end = to < 0 ? length : static_cast<uint32_t>(std::min<int64_t>(to, UINT32_MAX));
  if (from > length || end > length || end < from) return false;
  const bool pending = device->playing && device->notify;
  Halt(*device);
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuperseded, id});
  device->playing = true;
  device->notify = notify && !repeat;
  device->repeat = repeat;
  device->from = from;
  device->end = end;
  if (device->medium.lengths.empty()) {
    device->track = 0;
    device->partFrom = device->partEnd = from;
    device->startedAt = clock_.Now();
    return true;
  }
  StartTrack(*device, TrackAt(*device, from), from);
  return true;
}

bool WebSoundDevice::Stop(int32_t id, bool notify) {
  Device* device = Find(id);
  if (!device) return false;
  const bool pending = device->playing && device->notify;
  Halt(*device);
  device->notify = false;
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifyAborted, id});
  if (notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, id});
  return true;
}

bool WebSoundDevice::TrackCount(int32_t id, int32_t& count) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackCount(count);
}

bool WebSoundDevice::TrackPosition(int32_t id, int32_t track, uint32_t& position) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackPosition(track, position);
}

bool WebSoundDevice::TrackLength(int32_t id, int32_t track, uint32_t& ms) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackLength(track, ms);
}

// Moves a play on to its next track, starts a repeat again or ends it, when the clock says the
// part being played is over.
void WebSoundDevice::Advance(Device& d) {
  if (!d.playing) return;
  if (d.repeat && d.end <= d.from) return;  // a repeat of nothing never comes round
  if (static_cast<int32_t>(clock_.Now() - d.startedAt) <
      static_cast<int32_t>(d.partEnd - d.partFrom)) {
    return;
  }
  size_t next = d.track + 1;
  while (next < d.medium.lengths.size() && d.medium.lengths[next] == 0) ++next;
  if (next < d.medium.lengths.size() && d.medium.StartOf(next) < d.end) {
    StartTrack(d, next, d.medium.StartOf(next));
  } else if (d.repeat) {
    StartTrack(d, TrackAt(d, d.from), d.from);
  } else {
    audio_.Stop(d.id);
    d.playing = false;
    d.position = d.end;
    if (d.notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, d.id});
    d.notify = false;
  }
}

void WebSoundDevice::RunOnMainThread(MessageQueue& queue) {
  open_.ForEach([this](Device& device) { Advance(device); });
  for (const Message& m : outbox_) queue.Post(m.id, m.a, m.b);
  outbox_.clear();
}

// --- wave sounds ---

bool WebWavePlayer::Start(int32_t sound, uint32_t length, WaveMode mode) {
  audio_.Play(kVoice, sound, 0, -1, mode == WaveMode::Loop, AudioGroup::Sounds);
  playing_ = true;
  once_ = mode != WaveMode::Loop;
  endsAt_ = clock_.Now() + length;
  if (mode == WaveMode::Synchronous) {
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

}  // namespace tsumugi
