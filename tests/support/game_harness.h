// Plays a game held in memory on the headless backend and keeps what it reported, so that
// interpreter tests can state a scenario and its outcome side by side.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/main_loop.h"
#include "base/text_encoding.h"
#include "commands/engine.h"
#include "platform/codecs/library_codecs.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless/audio_log.h"
#include "platform/headless/headless_media_devices.h"
#include "platform/headless/headless_platform.h"
#include "support/memory_file_system.h"

namespace tsumugi::testing {

class RecordingDialogs : public Dialogs {
 public:
  void ShowMessage(const ByteString& text, const ByteString&) override {
    lines.push_back("message: " + Cp932ToUtf8(text.view()));
  }
  bool AskYesNo(const ByteString& text, const ByteString&) override {
    lines.push_back("message: " + Cp932ToUtf8(text.view()));
    return answer;
  }
  void ShowScriptError(const ByteString&, const ByteString& fileKey, int32_t line,
                       const ByteString& message) override {
    lines.push_back("script error: FILE " + Cp932ToUtf8(fileKey.view()) + " LINE " +
                    std::to_string(line) + ": " + Cp932ToUtf8(message.view()));
  }
  std::vector<std::string> lines;
  bool answer = true;
};

class RecordingLog : public LogSink {
 public:
  void Write(const ByteString& line) override { lines.push_back(Cp932ToUtf8(line.view())); }
  std::vector<std::string> lines;
};

class GameHarness {
 public:
  GameHarness() {
    platform_.clock = &headless_;
    platform_.dialogs = &dialogs_;
    platform_.video = &headless_;
    platform_.events = &headless_;
    platform_.pointer = &headless_;
    platform_.files = &files;
    platform_.codecs = &codecs_;
    platform_.log = &log;
    platform_.mpegVideo = &mpegVideo_;
    platform_.cdAudio = &cdAudio_;
    platform_.aviVideo = &aviVideo_;
    platform_.wave = &wave_;
    audioLog_.SetKeepLines(true);
    platform_.fonts = &SharedFonts();
  }

  // One rasterizer for the whole test program, so fontconfig and the glyph caches load once.
  static FreeTypeFontRasterizer& SharedFonts() {
    static FreeTypeFontRasterizer fonts;
    return fonts;
  }
  // The engine's players close their devices first.
  ~GameHarness() { engine.reset(); }

  // Adds a scenario file under data/, written in UTF-8 and stored as Shift-JIS.
  void Scenario(const std::string& name, const std::string& utf8) {
    files.Add("data/" + name, Utf8ToCp932(utf8));
  }

  int Run(uint32_t until = 100000) {
    engine = std::make_unique<Engine>(platform_);
    engine->options.hasUntil = true;
    engine->options.until = until;
    engine->settings.settingsFile = ByteString(settingsFile.c_str());
    if (setup) setup(*engine);
    // As the command line does: a script's seed replaces the clock's.
    if (headless_.HasSeed()) {
      engine->options.hasSeed = true;
      engine->options.seed = headless_.Seed();
    }
    return RunApplication(*engine);
  }

  std::optional<int32_t> Int(const char* name) {
    return engine->vars.FindInt(ByteString(Utf8ToCp932(name).c_str()));
  }
  std::string String(const char* name) {
    auto v = engine->vars.FindString(ByteString(Utf8ToCp932(name).c_str()));
    return v ? Cp932ToUtf8(v->view()) : "<none>";
  }
  const std::vector<std::string>& Reports() const { return dialogs_.lines; }
  // A window of the test's own in place of the headless one (set before Run).
  void SetVideo(Video* video) { platform_.video = video; }

  MemoryFileSystem files;
  std::string settingsFile;            // as the command line finds it; empty: none
  std::function<void(Engine&)> setup;  // runs on the new engine before the game starts
  RecordingLog log;                    // the diagnostic log, once setup turns it on
  // The media events, "TIME DEVICE EVENT ARGS".
  const std::vector<std::string>& AudioEvents() const { return audioLog_.lines(); }
  HeadlessPlatform& Headless() { return headless_; }
  // The services the engine is given; tests may add the optional ones before Run.
  Platform& Services() { return platform_; }
  RecordingDialogs& Dialogs() { return dialogs_; }
  std::unique_ptr<Engine> engine;

 private:
  HeadlessPlatform headless_;
  LibraryImageCodecs codecs_;
  RecordingDialogs dialogs_;
  AudioLog audioLog_{headless_};
  MediaDeviceIds mediaIds_;
  HeadlessSoundDevice mpegVideo_{HeadlessSoundDevice::Kind::SoundFile, headless_, files, audioLog_,
                                 mediaIds_};
  HeadlessSoundDevice cdAudio_{HeadlessSoundDevice::Kind::CdAudio, headless_, files, audioLog_,
                               mediaIds_};
  HeadlessMovieDevice aviVideo_{headless_, files, audioLog_, mediaIds_};
  HeadlessWavePlayer wave_{headless_, files, audioLog_};
  Platform platform_;
};

}  // namespace tsumugi::testing
