/*
 * Keeps the state of each open movie against the clock and leaves pictures and sound to the hooks
 * Begin, Halt, Advance and Forget. Play, Stop and Finish put notifications in `outbox_`, and
 * RunOnMainThread posts them after it has advanced the playing movies. Play, Stop, Finish and
 * closing all end a play through HaltPlay, which fixes the position first.
 */
#include "platform/common/movie_device_base.h"

#include <algorithm>

namespace tsumugi {

void MovieDeviceBase::CloseAll() {
  open_.ForEach([this](Device& device) {
    HaltPlay(device);
    Forget(device);
  });
}

void MovieDeviceBase::HaltPlay(Device& device) {
  // Must come before `playing` is cleared, since Position reads the stored value from then on. The
  // cap keeps a late pass from reporting a time beyond the movie.
  if (device.playing) device.position = std::min(clock_.Now() - device.startTime, device.length);
  Halt(device);
  device.playing = false;
}

bool MovieDeviceBase::Close(int32_t id) {
  return open_.Close(id, [this](Device& device) {
    HaltPlay(device);
    Forget(device);
  });
}

bool MovieDeviceBase::Length(int32_t id, uint32_t& ms) {
  Device* device = open_.Find(id);
  if (!device) return false;
  ms = device->length;
  return true;
}

bool MovieDeviceBase::Position(int32_t id, uint32_t& ms) {
  Device* device = open_.Find(id);
  if (!device) return false;
  ms = device->playing ? std::min(clock_.Now() - device->startTime, device->length)
                       : device->position;
  return true;
}

bool MovieDeviceBase::AttachToWindow(int32_t id) {
  Device* device = open_.Find(id);
  if (!device) return false;
  device->attached = true;
  return true;
}

bool MovieDeviceBase::Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) {
  Device* device = open_.Find(id);
  // Movies are only ever played from their beginning.
  if (!device || from != 0) return false;
  // A negative `to` means the whole movie, and a larger one is cut: with a length of 5000, both -1
  // and 8000 end at 5000.
  const uint32_t end =
      to < 0 ? device->length : static_cast<uint32_t>(std::min<int64_t>(to, device->length));
  // Read before HaltPlay clears `playing`; afterwards it could not be told that the old play still
  // owed a notification.
  const bool pending = device->playing && device->notify;
  HaltPlay(*device);
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuperseded, id});
  // A repeating play has no end to report, so it owes no notification.
  device->notify = notify && !repeat;
  device->repeat = repeat;
  device->end = end;
  device->startTime = clock_.Now();
  if (!Begin(*device)) return false;
  device->playing = true;
  // The first pass runs at once instead of waiting for the main thread's next one. It may already
  // call Finish, so `playing` can be false when Play returns true.
  Advance(*device);
  return true;
}

bool MovieDeviceBase::Stop(int32_t id, bool notify) {
  Device* device = open_.Find(id);
  if (!device) return false;
  const bool pending = device->playing && device->notify;
  HaltPlay(*device);
  device->notify = false;
  // The old play's abort is queued ahead of the success of the stop command itself.
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifyAborted, id});
  if (notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, id});
  return true;
}

void MovieDeviceBase::Finish(Device& device) {
  HaltPlay(device);
  // Replaces the clock's position, which may have run over: with `end` 3000 and a pass at 3012,
  // the movie still reports 3000.
  device.position = device.end;
  if (device.notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, device.id});
  device.notify = false;
}

void MovieDeviceBase::RunOnMainThread(MessageQueue& queue) {
  open_.ForEach([this](Device& device) {
    if (device.playing) Advance(device);
  });
  for (const Message& m : outbox_) queue.Post(m.id, m.a, m.b);
  outbox_.clear();
}

bool MovieDeviceBase::NextRun(uint32_t, uint32_t& inMs) {
  bool playing = false;
  open_.ForEach([&](Device& device) { playing = playing || device.playing; });
  // A playing movie is looked at every few milliseconds: its next picture, its sound.
  inMs = outbox_.empty() ? kPollMs : 0;
  // An unsent notification asks for a run even when no movie plays.
  return playing || !outbox_.empty();
}

}  // namespace tsumugi
