// The browser's movie device. The page decodes the movie (web/movies.js: FFmpeg in WebAssembly,
// loaded with the first movie a game opens) a little ahead of where it plays, into pictures of
// the whole client area in the engine's 16-bit pixels, and its sound into a wave heard in the
// movies group. The length comes from the file's header the moment the device opens, and every
// time the game sees — the position, a repeat, the end notification — follows the engine's clock
// as the desktop device's does; each picture is shown when its time on that clock has come, as
// soon as the page has it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/open_devices.h"
#include "platform/main_thread_task.h"
#include "platform/media_devices.h"
#include "platform/message_queue.h"
#include "platform/platform.h"
#include "platform/web/web_audio.h"

namespace tsumugi {

class WebMovieDevice : public MovieDevice, public MainThreadTask {
 public:
  WebMovieDevice(FileSystem& files, WebAudio& audio, Video& video, Clock& clock,
                 MediaDeviceIds& ids)
      : files_(files), audio_(audio), video_(video), clock_(clock), open_(ids) {}
  ~WebMovieDevice() override;

  int32_t Open(const ByteString& path) override;
  bool Close(int32_t id) override;
  bool Length(int32_t id, uint32_t& ms) override;
  bool Position(int32_t id, uint32_t& ms) override;
  bool Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) override;
  bool Stop(int32_t id, bool notify) override;
  bool AttachToWindow(int32_t id) override;
  bool FillClientArea(int32_t id) override { return open_.Find(id) != nullptr; }

  void RunOnMainThread(MessageQueue& queue) override;
  bool NextRun(uint32_t now, uint32_t& inMs) override;

 private:
  struct Device {
    int32_t id = 0;
    int32_t sound = 0;  // the page's wave of the movie's sound
    uint32_t length = 0;
    bool attached = false;
    bool playing = false;
    bool notify = false;
    bool repeat = false;
    uint32_t playStart = 0;  // the clock's time when the play started
    uint32_t startTime = 0;  // and when its round started (a repeat goes round)
    uint32_t end = 0;
    uint32_t position = 0;
  };

  void Halt(Device& device);
  void Advance(Device& device);

  FileSystem& files_;
  WebAudio& audio_;
  Video& video_;
  Clock& clock_;
  OpenDevices<Device> open_;
  std::vector<uint16_t> picture_;
  std::vector<Message> outbox_;
};

}  // namespace tsumugi
