#include "platform/sndfile/mixer_sound_device.h"

#include <algorithm>

#include "platform/message_queue.h"

namespace tsumugi {

MixerSoundDevice::MixerSoundDevice(Kind kind, FileSystem& files, AudioMixer* mixer, Clock& clock,
                                   MediaDeviceIds& ids)
    : kind_(kind), files_(files), mixer_(mixer), clock_(clock), open_(ids) {}

MixerSoundDevice::~MixerSoundDevice() {
  open_.ForEach([this](Device& device) { Halt(device); });
}

int32_t MixerSoundDevice::Open(const ByteString& path) {
  auto device = std::make_unique<Device>();
  if (kind_ == Kind::SoundFile) {
    if (!LoadSoundFileMedium(files_, path, ProbeSoundFileLength, device->medium)) return 0;
  } else {
    // No track files is a drive without a disc: it opens, but has no tracks to tell of.
    LoadCdMedium(files_, ProbeSoundFileLength, device->medium);
  }
  return open_.Add(std::move(device));
}

void MixerSoundDevice::Halt(Device& device) {
  if (device.playing) device.position = CurrentPosition(device);
  if (device.source) {
    if (mixer_) mixer_->RemoveSource(device.source.get());
    device.source.reset();
  }
  device.playing = false;
}

bool MixerSoundDevice::Close(int32_t id) {
  return open_.Close(id, [this](Device& device) { Halt(device); });
}

bool MixerSoundDevice::Length(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->medium.TotalLength();
  return true;
}

uint32_t MixerSoundDevice::CurrentPosition(Device& device) {
  uint32_t trackStart = device.medium.StartOf(device.track);
  if (!device.source) {
    uint32_t left = device.silentUntil - clock_.Now();
    uint32_t trackEnd = std::min(device.end, trackStart + device.medium.lengths[device.track]);
    return static_cast<int32_t>(left) > 0 ? trackEnd - std::min(left, trackEnd) : trackEnd;
  }
  int64_t rate = std::max(1, device.source->Format().rate);
  return trackStart + device.trackFrom +
         static_cast<uint32_t>(device.source->framesRead() * 1000 / rate);
}

bool MixerSoundDevice::Position(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->playing ? CurrentPosition(*device) : device->position;
  return true;
}

void MixerSoundDevice::StartTrack(Device& device, size_t track, uint32_t at) {
  const SoundMedium& medium = device.medium;
  uint32_t start = medium.StartOf(track);
  uint32_t stop = std::min(device.end, start + medium.lengths[track]);
  device.track = track;
  device.trackFrom = at - start;
  device.silentUntil = clock_.Now() + (stop - at);
  if (medium.paths[track].empty() || !mixer_) return;
  auto decoder = std::make_unique<SoundFileDecoder>();
  if (!decoder->Open(files_.OpenForReading(medium.paths[track]))) return;
  int64_t rate = decoder->Format().rate;
  auto source =
      std::make_unique<SoundFileSource>(std::move(decoder), int64_t{at - start} * rate / 1000,
                                        int64_t{stop - start} * rate / 1000, false);
  if (mixer_->AddSource(source.get())) device.source = std::move(source);
}

bool MixerSoundDevice::Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) {
  Device* device = Find(id);
  if (!device) return false;
  uint32_t length = device->medium.TotalLength();
  uint32_t end = to < 0 ? length : static_cast<uint32_t>(std::min<int64_t>(to, UINT32_MAX));
  if (from > length || end > length || end < from) return false;
  bool pending = device->playing && device->notify;
  Halt(*device);
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuperseded, id});
  device->playing = true;
  device->notify = notify && !repeat;
  device->repeat = repeat;
  device->from = from;
  device->end = end;
  size_t track = 0;
  while (track + 1 < device->medium.lengths.size() && device->medium.StartOf(track + 1) <= from) {
    ++track;
  }
  if (device->medium.lengths.empty()) {
    device->track = 0;
    device->silentUntil = clock_.Now();
    return true;
  }
  StartTrack(*device, track, from);
  return true;
}

bool MixerSoundDevice::Stop(int32_t id, bool notify) {
  Device* device = Find(id);
  if (!device) return false;
  bool pending = device->playing && device->notify;
  Halt(*device);
  device->notify = false;
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifyAborted, id});
  if (notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, id});
  return true;
}

bool MixerSoundDevice::TrackCount(int32_t id, int32_t& count) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackCount(count);
}

bool MixerSoundDevice::TrackPosition(int32_t id, int32_t track, uint32_t& position) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackPosition(track, position);
}

bool MixerSoundDevice::TrackLength(int32_t id, int32_t track, uint32_t& ms) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackLength(track, ms);
}

// Moves a play on to its next track, starts a repeat again or ends it.
void MixerSoundDevice::Advance(Device& d) {
  if (!d.playing || d.medium.lengths.empty()) return;
  if (d.repeat && d.end <= d.from) return;  // a repeat of nothing never comes round
  // The mixer reads ahead of what is heard; a track is over when it has been read to its
  // end and its time has passed.
  bool done = (!d.source || d.source->finished()) &&
              static_cast<int32_t>(clock_.Now() - d.silentUntil) >= 0;
  if (!done) return;
  if (d.source) {
    if (mixer_) mixer_->RemoveSource(d.source.get());
    d.source.reset();
  }
  size_t next = d.track + 1;
  while (next < d.medium.lengths.size() && d.medium.lengths[next] == 0) ++next;
  if (next < d.medium.lengths.size() && d.medium.StartOf(next) < d.end) {
    StartTrack(d, next, d.medium.StartOf(next));
  } else if (d.repeat) {
    size_t track = 0;
    while (track + 1 < d.medium.lengths.size() && d.medium.StartOf(track + 1) <= d.from) {
      ++track;
    }
    StartTrack(d, track, d.from);
  } else {
    d.playing = false;
    d.position = d.end;
    if (d.notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, d.id});
    d.notify = false;
  }
}

void MixerSoundDevice::RunOnMainThread(MessageQueue& queue) {
  open_.ForEach([this](Device& device) { Advance(device); });
  for (const Message& m : outbox_) queue.Post(m.id, m.a, m.b);
  outbox_.clear();
}

}  // namespace tsumugi
