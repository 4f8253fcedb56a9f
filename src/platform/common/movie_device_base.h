// What the movie devices that play on the main thread share: the open movies, their times on
// the clock (position, repeats, the end), the notifications a play owes and when the pump must
// run them again. A backend decodes and shows the pictures and feeds the sound.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/open_devices.h"
#include "platform/main_thread_task.h"
#include "platform/media_devices.h"
#include "platform/message_queue.h"
#include "platform/platform.h"

namespace tsumugi {

class MovieDeviceBase : public MovieDevice, public MainThreadTask {
 public:
  bool Close(int32_t id) override;
  bool Length(int32_t id, uint32_t& ms) override;
  bool Position(int32_t id, uint32_t& ms) override;
  bool Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) override;
  bool Stop(int32_t id, bool notify) override;
  bool AttachToWindow(int32_t id) override;
  bool FillClientArea(int32_t id) override { return open_.Find(id) != nullptr; }

  void RunOnMainThread(MessageQueue& queue) override;
  bool NextRun(uint32_t now, uint32_t& inMs) override;

 protected:
  // The backend's record derives from this one with what its playback needs.
  struct Device {
    virtual ~Device() = default;
    int32_t id = 0;
    uint32_t length = 0;
    bool attached = false;
    bool playing = false;
    bool notify = false;
    bool repeat = false;
    uint32_t startTime = 0;  // the clock's time when the play, or its round, started
    uint32_t end = 0;
    uint32_t position = 0;
  };

  MovieDeviceBase(Clock& clock, MediaDeviceIds& ids) : clock_(clock), open_(ids) {}
  // The backend's destructor calls it: the devices' media go while the backend is still whole.
  void CloseAll();
  int32_t Add(std::unique_ptr<Device> device) { return open_.Add(std::move(device)); }

  // A play begins from the movie's start (the fields are set); false if it cannot.
  virtual bool Begin(Device& device) = 0;
  // The play stops (also before another begins); `device.playing` still says whether it ran.
  virtual void Halt(Device& device) = 0;
  // The device closes, after its play was halted.
  virtual void Forget(Device& device) { (void)device; }
  // A pass of the main thread over a playing movie: show what is due, and call Finish once the
  // play has reached its end.
  virtual void Advance(Device& device) = 0;
  void Finish(Device& device);

  Clock& clock_;

 private:
  void HaltPlay(Device& device);

  OpenDevices<Device> open_;
  std::vector<Message> outbox_;
};

}  // namespace tsumugi
