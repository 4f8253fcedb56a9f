// The browser backend with all it owns: the canvas, the page's input and clock, the game folder
// the page put into memory (its saves kept in the browser's storage), the bundled fonts, the
// picture decoders, the sound devices and the MIDI synthesizer on the page's Web Audio, and the
// logs on the page's console, and the movie device, whose movies the page decodes. Picture
// plug-ins are native code and are never loaded here.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/bundle.h"
#include "platform/common/open_devices.h"
#include "platform/common/stderr_notices.h"
#include "platform/common/stream_log_sink.h"
#include "platform/posix/game_files.h"
#include "platform/web/persisted_files.h"
#include "platform/web/stb_fonts.h"
#include "platform/web/stb_image_codecs.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_midi_out.h"
#include "platform/web/web_movie_device.h"
#include "platform/web/web_platform.h"
#include "platform/web/web_sound_devices.h"

namespace tsumugi {

struct WebOptions {
  std::string gameFolder;     // in the page's memory
  std::string logFile = "-";  // the diagnostic log; "-": the console
  bool virtualClock = false;  // tests: a clock the page holds at given game times
  std::string fontFolder = "/fonts";
};

class WebBundle : public PlatformBundle {
 public:
  explicit WebBundle(const WebOptions& options);
  ~WebBundle() override;
  bool Start(std::string& error);
  bool Seed(uint32_t&) const override { return false; }

  // Calls `frame` once per animation frame until it returns false; then `ended` runs once.
  void Animate(std::function<bool()> frame, std::function<void()> ended);
  // What the page reads as the game's variables (tsumugi_variables).
  void ExposeVariables(std::function<std::string()> variables);
  // Tells the page that the game is over, with the program's exit status.
  void ReportEnd(int status);

  WebPlatform& Backend() { return backend_; }

 private:
  static void Frame(void* bundle);

  WebOptions options_;
  WebPlatform backend_;
  GameFiles gameFiles_;
  PersistedFiles files_;
  StbFontRasterizer fonts_;
  StbImageCodecs codecs_;
  StbCursorPngDecoder cursorPng_;
  StreamLogSink log_;
  StreamLogSink trace_{"-"};
  StderrNotices notices_;
  WebAudio audio_{files_};
  WebMidiOut midi_;
  MediaDeviceIds mediaIds_;
  WebSoundDevice mp3_{WebSoundDevice::Kind::SoundFile, files_, audio_, backend_, mediaIds_};
  WebSoundDevice cd_{WebSoundDevice::Kind::CdAudio, files_, audio_, backend_, mediaIds_};
  WebWavePlayer wave_{files_, audio_, backend_};
  WebMovieDevice movie_{files_, audio_, backend_, backend_, mediaIds_};
  std::function<bool()> frame_;
  std::function<void()> ended_;
};

}  // namespace tsumugi
