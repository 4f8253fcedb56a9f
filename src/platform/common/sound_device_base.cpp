/*
 * Runs sound files and CD audio alike as a medium made of tracks, played one after another. Play
 * picks the track that holds the start position; Advance, called from RunOnMainThread, moves to
 * the next track, begins a repeat again or ends the play. Starting, stopping and timing a track is
 * left to the backend. Notifications gather in `outbox_` and are posted at the end of each
 * main-thread run, and NextRun says when that run is due.
 */
#include "platform/common/sound_device_base.h"

#include "platform/common/play_span.h"

namespace tsumugi {

int32_t SoundDeviceBase::Open(const ByteString& path) {
  std::unique_ptr<Device> device = NewDevice();
  if (kind_ == Kind::SoundFile) {
    // 0 means failure and cannot be mistaken for a device, since ids start at 1.
    if (!LoadSoundFileMedium(files_, path, probe_, device->medium)) return 0;
  } else {
    // No track files is a drive without a disc: it opens, but has no tracks to tell of.
    LoadCdMedium(files_, probe_, device->medium);
  }
  return open_.Add(std::move(device));
}

void SoundDeviceBase::Halt(Device& device) {
  // The position is taken while the track is still running; once `playing` is false, Position
  // returns this stored value.
  if (device.playing) device.position = CurrentPosition(device);
  StopTrack(device);
  device.playing = false;
}

void SoundDeviceBase::HaltAll() {
  open_.ForEach([this](Device& device) { Halt(device); });
}

bool SoundDeviceBase::Close(int32_t id) {
  return open_.Close(id, [this](Device& device) { Halt(device); });
}

bool SoundDeviceBase::Length(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->medium.TotalLength();
  return true;
}

bool SoundDeviceBase::Position(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->playing ? CurrentPosition(*device) : device->position;
  return true;
}

// Finds the last track that starts at or before `at`. With starts 0, 1000 and 1000, the middle
// track being empty, 999 gives track 0 and 1000 gives track 2. A position past the end gives the
// last track, and a medium without tracks gives 0.
size_t SoundDeviceBase::TrackAt(const Device& device, uint32_t at) const {
  size_t track = 0;
  while (track + 1 < device.medium.lengths.size() && device.medium.StartOf(track + 1) <= at) {
    ++track;
  }
  return track;
}

bool SoundDeviceBase::Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) {
  Device* device = Find(id);
  if (!device) return false;
  uint32_t end = 0;
  // Checked before anything is halted, so a refused span leaves the current play running.
  if (!PlayEnd(device->medium.TotalLength(), from, to, end)) return false;
  // Halt clears `playing`, so whether the old play still owes a notification must be read first.
  const bool pending = device->playing && device->notify;
  Halt(*device);
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuperseded, id});
  device->playing = true;
  // A repeat goes round until it is stopped or replaced, so it has no success to announce.
  device->notify = notify && !repeat;
  device->repeat = repeat;
  device->from = from;
  device->end = end;
  // Without tracks there is no index to start from, so the backend gets a call of its own.
  if (device->medium.lengths.empty()) {
    device->track = 0;
    StartWithoutTracks(*device);
    return true;
  }
  device->track = TrackAt(*device, from);
  StartTrack(*device, from);
  return true;
}

bool SoundDeviceBase::Stop(int32_t id, bool notify) {
  Device* device = Find(id);
  if (!device) return false;
  const bool pending = device->playing && device->notify;
  Halt(*device);
  // Cleared so that the aborted play cannot report again; `notify` in the arguments concerns the
  // stop command, whose success is queued after the abort.
  device->notify = false;
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifyAborted, id});
  if (notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, id});
  return true;
}

bool SoundDeviceBase::TrackCount(int32_t id, int32_t& count) {
  Device* device = Find(id);
  // Track queries fail for a sound file, even though its medium is held in the same structure.
  return device && kind_ == Kind::CdAudio && device->medium.TrackCount(count);
}

bool SoundDeviceBase::TrackPosition(int32_t id, int32_t track, uint32_t& position) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackPosition(track, position);
}

bool SoundDeviceBase::TrackLength(int32_t id, int32_t track, uint32_t& ms) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackLength(track, ms);
}

// Moves a play on to its next track, starts a repeat again or ends it, once its part is over.
void SoundDeviceBase::Advance(Device& d) {
  if (!d.playing) return;
  if (d.repeat && d.end <= d.from) return;  // a repeat of nothing never comes round
  if (!TrackOver(d)) return;
  // Empty tracks are passed over, as there is nothing in them to start.
  size_t next = d.track + 1;
  while (next < d.medium.lengths.size() && d.medium.lengths[next] == 0) ++next;
  // `end` is exclusive: with the next track starting at 3000 and an `end` of 3000, that track is
  // not begun.
  if (next < d.medium.lengths.size() && d.medium.StartOf(next) < d.end) {
    d.track = next;
    StartTrack(d, d.medium.StartOf(next));
  } else if (d.repeat) {
    // A repeat returns to where the play began, which may lie in the middle of a track, not to the
    // start of the medium.
    d.track = TrackAt(d, d.from);
    StartTrack(d, d.from);
  } else {
    StopTrack(d);
    d.playing = false;
    // Set to the exact end, because the pass that notices it may come later.
    d.position = d.end;
    if (d.notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, d.id});
    d.notify = false;
  }
}

bool SoundDeviceBase::NextRun(uint32_t now, uint32_t& inMs) {
  // The largest value stands for no run needed; the result is false if it is still there at the
  // end.
  inMs = UINT32_MAX;
  if (!outbox_.empty()) inMs = 0;
  open_.ForEach([&](Device& d) {
    // What Advance waits for.
    uint32_t in = 0;
    // The same test for an empty repeat as in Advance; without it the pump would be woken for a
    // play that Advance leaves alone.
    if (d.playing && !(d.repeat && d.end <= d.from) && TrackCheckIn(d, now, in)) {
      inMs = std::min(inMs, in);
    }
  });
  return inMs != UINT32_MAX;
}

void SoundDeviceBase::RunOnMainThread(MessageQueue& queue) {
  // Advancing comes first so that a play ending in this pass has its notification posted in the
  // same pass.
  open_.ForEach([this](Device& device) { Advance(device); });
  for (const Message& m : outbox_) queue.Post(m.id, m.a, m.b);
  outbox_.clear();
}

}  // namespace tsumugi
