// Plays a game held in memory on the headless backend and keeps what it reported, so that
// interpreter tests can state a scenario and its outcome side by side.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/capp.h"
#include "app/engine.h"
#include "base/text_encoding.h"
#include "platform/codecs/library_codecs.h"
#include "platform/freetype/freetype_fonts.h"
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
    platform_.fonts = &SharedFonts();
  }

  // One rasterizer for the whole test program, so fontconfig and the glyph caches load once.
  static FreeTypeFontRasterizer& SharedFonts() {
    static FreeTypeFontRasterizer fonts;
    return fonts;
  }

  // Adds a scenario file under data/, written in UTF-8 and stored as Shift-JIS.
  void Scenario(const std::string& name, const std::string& utf8) {
    files.Add("data/" + name, Utf8ToCp932(utf8));
  }

  int Run(uint32_t until = 100000) {
    engine = std::make_unique<Engine>(platform_);
    engine->options.hasUntil = true;
    engine->options.until = until;
    engine->settings.settingsFile = ByteString(settingsFile.c_str());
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

  MemoryFileSystem files;
  std::string settingsFile;  // as the command line finds it; empty: none
  HeadlessPlatform& Headless() { return headless_; }
  RecordingDialogs& Dialogs() { return dialogs_; }
  std::unique_ptr<Engine> engine;

 private:
  HeadlessPlatform headless_;
  LibraryImageCodecs codecs_;
  RecordingDialogs dialogs_;
  Platform platform_;
};

}  // namespace tsumugi::testing
