// What the real backends' MPEGVideo and CD audio devices share: the open devices, the play's
// bounds, the CD's move to its next track, a repeat, and the MCI notifications, which are posted
// from the main-thread task. How a track is heard and timed is the backend's.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/open_devices.h"
#include "platform/common/sound_medium.h"
#include "platform/main_thread_task.h"
#include "platform/media_devices.h"
#include "platform/message_queue.h"

namespace tsumugi {

class SoundDeviceBase : public CdAudioDevice, public MainThreadTask {
 public:
  enum class Kind { SoundFile, CdAudio };

  int32_t Open(const ByteString& path) override;
  bool Close(int32_t id) override;
  bool Length(int32_t id, uint32_t& ms) override;
  bool Position(int32_t id, uint32_t& ms) override;
  bool Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) override;
  bool Stop(int32_t id, bool notify) override;
  bool TrackCount(int32_t id, int32_t& count) override;
  bool TrackPosition(int32_t id, int32_t track, uint32_t& position) override;
  bool TrackLength(int32_t id, int32_t track, uint32_t& ms) override;

  void RunOnMainThread(MessageQueue& queue) override;
  bool NextRun(uint32_t now, uint32_t& inMs) override;

 protected:
  // The backend's record derives from this one with what its playback needs.
  struct Device {
    virtual ~Device() = default;
    int32_t id = 0;
    SoundMedium medium;
    bool playing = false;
    bool notify = false;
    bool repeat = false;
    uint32_t from = 0, end = 0;
    size_t track = 0;       // the track being played
    uint32_t position = 0;  // where it stopped
  };

  SoundDeviceBase(Kind kind, FileSystem& files, SoundLengthProbe probe, Clock& clock,
                  MediaDeviceIds& ids)
      : kind_(kind), files_(files), clock_(clock), probe_(probe), open_(ids) {}

  virtual std::unique_ptr<Device> NewDevice() = 0;
  // Where a play is now, ms of the disc.
  virtual uint32_t CurrentPosition(Device& device) = 0;
  // Starts the part of [from, end) that lies in `device.track`, from `at` ms of the disc.
  virtual void StartTrack(Device& device, uint32_t at) = 0;
  // Starts a play of a medium with no tracks at all.
  virtual void StartWithoutTracks(Device& device) = 0;
  // Silences what is heard of a play.
  virtual void StopTrack(Device& device) = 0;
  // True once the part being played is over.
  virtual bool TrackOver(Device& device) = 0;
  // In how many ms from `now` the part being played is to be looked at again: when it ends,
  // or soon while it is over by the clock but not yet heard out. False if it never ends.
  virtual bool TrackCheckIn(Device& device, uint32_t now, uint32_t& inMs) = 0;

  // Halts every play; for a backend's destructor, while the hooks above are still its own.
  void HaltAll();

  Kind kind_;
  FileSystem& files_;
  Clock& clock_;

 private:
  Device* Find(int32_t id) { return open_.Find(id); }
  void Halt(Device& device);
  size_t TrackAt(const Device& device, uint32_t at) const;
  void Advance(Device& device);

  SoundLengthProbe probe_;
  OpenDevices<Device> open_;
  std::vector<Message> outbox_;
};

}  // namespace tsumugi
