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
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless/headless_bundle.h"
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
  GameHarness() : bundle_(Options(files)) {
    bundle_.Services().dialogs = &dialogs_;
    bundle_.Services().log = &log;
    bundle_.Audio().SetKeepLines(true);
    // Games played in a test keep nothing in the user's player folders.
    bundle_.Services().playerFiles = nullptr;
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
    engine = std::make_unique<Engine>(bundle_.Services());
    engine->options.hasUntil = true;
    engine->options.until = until;
    engine->settings.settingsFile = ByteString(settingsFile.c_str());
    if (setup) setup(*engine);
    // As the command line does: a script's seed replaces the clock's.
    engine->options.hasSeed = bundle_.Seed(engine->options.seed);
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
  void SetVideo(Video* video) { bundle_.Services().video = video; }

  MemoryFileSystem files;
  std::string settingsFile;            // as the command line finds it; empty: none
  std::function<void(Engine&)> setup;  // runs on the new engine before the game starts
  RecordingLog log;                    // the diagnostic log, once setup turns it on
  // The media events, "TIME DEVICE EVENT ARGS".
  const std::vector<std::string>& AudioEvents() { return bundle_.Audio().lines(); }
  HeadlessPlatform& Headless() { return bundle_.Backend(); }
  // The services the engine is given; tests may change them before Run.
  Platform& Services() { return bundle_.Services(); }
  RecordingDialogs& Dialogs() { return dialogs_; }
  std::unique_ptr<Engine> engine;

 private:
  static HeadlessOptions Options(FileSystem& files) {
    HeadlessOptions options;
    options.host.files = &files;
    options.host.fonts = &SharedFonts();
    return options;
  }

  RecordingDialogs dialogs_;
  HeadlessBundle bundle_;
};

}  // namespace tsumugi::testing
