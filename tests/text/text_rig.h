// Plays a scenario on the headless backend one main-loop pass at a time, so that tests can look
// at the window between passes and press buttons at exact game times. Glyphs are boxes
// (fake_font.h) unless a test gives real fonts.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/input_handlers.h"
#include "app/startup.h"
#include "base/text_encoding.h"
#include "commands/engine.h"
#include "commands/interpreter.h"
#include "commands/run_state.h"
#include "commands/text_display.h"
#include "fake_font.h"
#include "gfx/wait_mark.h"
#include "platform/headless/headless_bundle.h"
#include "platform/message_queue.h"
#include "support/game_harness.h"
#include "support/memory_file_system.h"

namespace tsumugi::testing {

class TextRig {
 public:
  explicit TextRig(FontRasterizer* fonts = nullptr)
      : bundle_(Options(files, fonts ? *fonts : boxes)) {
    bundle_.Services().dialogs = &dialogs_;
  }

  void Scenario(const std::string& name, const std::string& utf8) {
    files.Add("data/" + name, Utf8ToCp932(utf8));
  }

  // Start-up as the application does it, up to the first tick.
  bool Start() {
    engine = std::make_unique<Engine>(bundle_.Services());
    Engine& e = *engine;
    if (!LoadSettingsAndScenario(e)) return false;
    for (Surface* s : {&e.gfx.display, &e.gfx.back}) {
      s->Create(640, 480);
      s->Fill(0, 0, 640, 480, e.app.backgroundColour);
    }
    headless_.CreateWindow(e.app.caption, 640, 480);
    e.app.windowAlive = true;
    headless_.Present(e.gfx.display.View(), {0, 0, 640, 480});
    if (!StartScenario(e)) return false;
    e.app.frame.lastTickTime = headless_.Now();
    return true;
  }

  // One pass of the main loop: the tick, the hold (running the presses that fall into it), the
  // swap and the presentation.
  void Pass() {
    Engine& e = *engine;
    FrameState& frame = e.app.frame;
    InterpreterTick(e);
    const uint32_t deadline = frame.lastTickTime + frame.framePeriod;
    while (!events_.empty() && events_.begin()->first <= deadline) {
      auto it = events_.begin();
      if (it->first > headless_.Now()) headless_.Sleep(it->first - headless_.Now());
      auto action = std::move(it->second);
      events_.erase(it);
      action();
    }
    if (deadline > headless_.Now()) headless_.Sleep(deadline - headless_.Now());
    if (frame.swapPending) {
      frame.swapPending = false;
      e.gfx.display.SwapContents(e.gfx.back);
    }
    frame.lastTickTime = headless_.Now();
    if (!IsRectEmpty(frame.dirtyRect)) {
      headless_.Present(e.gfx.display.View(), frame.dirtyRect);
      frame.dirtyRect = {};
    }
  }

  bool Ended() const { return engine->interp.runState == RunState::Ended; }

  // Passes until the next tick would start after `time`, or the program ended.
  void RunUntil(uint32_t time) {
    while (engine->app.frame.lastTickTime <= time && !Ended()) Pass();
  }
  // Passes until the run state is `state` (at most `limit` ms of game time).
  bool RunToState(RunState state, uint32_t limit = 60000) {
    while (engine->interp.runState != state) {
      if (Ended() || headless_.Now() > limit) return false;
      Pass();
    }
    return true;
  }

  // A press and a release, through the window procedure's button handlers.
  void Press(int32_t button, int32_t x = 0, int32_t y = 0) {
    HandleButtonMessage(*engine,
                        {button == 1 ? MessageId::LButtonDown : MessageId::RButtonDown, x, y});
  }
  void Release(int32_t button) {
    HandleButtonMessage(*engine, {button == 1 ? MessageId::LButtonUp : MessageId::RButtonUp, 0, 0});
  }
  void At(uint32_t time, std::function<void()> action) { events_.emplace(time, std::move(action)); }

  // Whether the window shows anything but the background colour inside the screen rect.
  bool Shows(const Rect& r) const {
    const auto& image = headless_.WindowImage();
    const uint16_t background = ToRgb555(engine->app.backgroundColour);
    for (int32_t y = std::max(0, r.top); y < std::min(480, r.bottom); ++y) {
      for (int32_t x = std::max(0, r.left); x < std::min(640, r.right); ++x) {
        if (image[static_cast<size_t>(y) * 640 + x] != background) return true;
      }
    }
    return false;
  }
  uint16_t ShownPixel(int32_t x, int32_t y) const {
    return headless_.WindowImage()[static_cast<size_t>(y) * 640 + x];
  }

  std::string CurText() { return Cp932ToUtf8(engine->CurText().view()); }
  std::optional<int32_t> Int(const char* name) {
    return engine->vars.FindInt(ByteString(Utf8ToCp932(name).c_str()));
  }
  uint32_t Now() { return headless_.Now(); }
  const std::vector<std::string>& Reports() const { return dialogs_.lines; }
  HeadlessPlatform& Headless() { return headless_; }

  MemoryFileSystem files;
  BoxFonts boxes;
  std::unique_ptr<Engine> engine;

 private:
  static HeadlessOptions Options(FileSystem& files, FontRasterizer& fonts) {
    HeadlessOptions options;
    options.host.files = &files;
    options.host.fonts = &fonts;
    return options;
  }

  RecordingDialogs dialogs_;
  HeadlessBundle bundle_;
  HeadlessPlatform& headless_ = bundle_.Backend();
  std::multimap<uint32_t, std::function<void()>> events_;
};

}  // namespace tsumugi::testing
