// The browser's movie device. The page decodes the movie (web/movies.js: FFmpeg in WebAssembly,
// loaded with the first movie a game opens) a little ahead of where it plays, into pictures of
// the whole client area in the engine's 16-bit pixels, and its sound into a wave heard in the
// movies group. The length comes from the file's header the moment the device opens, and every
// time the game sees — the position, a repeat, the end notification — follows the engine's clock
// as the desktop device's does; each picture is shown when its time on that clock has come, as
// soon as the page has it.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/common/movie_device_base.h"
#include "platform/platform.h"
#include "platform/web/web_audio.h"

namespace tsumugi {

class WebMovieDevice : public MovieDeviceBase {
 public:
  WebMovieDevice(FileSystem& files, WebAudio& audio, Video& video, Clock& clock,
                 MediaDeviceIds& ids)
      : MovieDeviceBase(clock, ids), files_(files), audio_(audio), video_(video) {}
  ~WebMovieDevice() override { CloseAll(); }

  int32_t Open(const ByteString& path) override;

 private:
  struct Playback : Device {
    int32_t sound = 0;       // the page's wave of the movie's sound
    uint32_t playStart = 0;  // the clock's time when the play started (a repeat goes round)
  };

  bool Begin(Device& device) override;
  void Halt(Device& device) override;
  void Forget(Device& device) override;
  void Advance(Device& device) override;

  FileSystem& files_;
  WebAudio& audio_;
  Video& video_;
  std::vector<uint16_t> picture_;
};

}  // namespace tsumugi
