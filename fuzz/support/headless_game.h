// A game played by a fuzz target: the files in memory, the headless backend with the real
// fonts, no dialog shown, and the engine's own start-up and tick. The targets put the input
// into the files, then load, start and play as far as they need.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "app/input_handlers.h"
#include "app/main_loop.h"
#include "app/startup.h"
#include "commands/engine.h"
#include "commands/interpreter.h"
#include "commands/run_state.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless/headless_bundle.h"
#include "platform/message_queue.h"
#include "support/memory_file_system.h"

namespace tsumugi::fuzzing {

class SilentDialogs : public Dialogs {
 public:
  void ShowMessage(const ByteString&, const ByteString&) override {}
  bool AskYesNo(const ByteString&, const ByteString&) override { return true; }
  void ShowScriptError(const ByteString&, const ByteString&, int32_t, const ByteString&) override {}
};

// The fonts are loaded once for the whole run.
inline FreeTypeFontRasterizer& Fonts() {
  static FreeTypeFontRasterizer fonts;
  return fonts;
}

class HeadlessGame {
 public:
  // The files must be complete before the engine is made: the bundle holds on to them.
  explicit HeadlessGame(testing::MemoryFileSystem& files) {
    HeadlessOptions options;
    options.host.files = &files;
    options.host.fonts = &Fonts();
    bundle_ = std::make_unique<HeadlessBundle>(options);
    bundle_->Services().dialogs = &dialogs_;
    // Nothing of the player's is kept while fuzzing.
    bundle_->Services().playerFiles = nullptr;
    engine_ = std::make_unique<Engine>(bundle_->Services());
  }

  Engine& engine() { return *engine_; }
  HeadlessBundle& bundle() { return *bundle_; }
  HeadlessPlatform& headless() { return bundle_->Backend(); }

  // The whole program as it plays: start-up, the main loop up to game time `until`, shut-down.
  int Run(uint32_t until) {
    engine_->options.hasUntil = true;
    engine_->options.until = until;
    return RunApplication(*engine_);
  }

  // The settings, the scenario and the configuration script; false where the program stops.
  bool Load() { return LoadSettingsAndScenario(*engine_); }

  // The window and the jump to "start".
  bool Start() {
    Engine& e = *engine_;
    e.gfx.display.Create(640, 480);
    e.gfx.back.Create(640, 480);
    headless().CreateWindow(e.app.caption, 640, 480);
    e.app.windowAlive = true;
    return StartScenario(e);
  }

  // At most `ticks` ticks with a click every few of them, a held right button now and then.
  void Play(int ticks) {
    Engine& e = *engine_;
    HeadlessPlatform& h = headless();
    FrameState& frame = e.app.frame;
    for (int tick = 0; tick < ticks && e.interp.runState != RunState::Ended; ++tick) {
      InterpreterTick(e);
      // Holds are cut short: only the order of things matters here, not the time.
      h.Sleep(std::min<uint32_t>(frame.framePeriod, 50));
      if (frame.swapPending) {
        frame.swapPending = false;
        e.gfx.display.SwapContents(e.gfx.back);
      }
      frame.lastTickTime = h.Now();
      if (tick % 7 == 0) {
        HandleButtonMessage(e, {MessageId::LButtonDown, tick % 640, tick % 480});
        HandleButtonMessage(e, {MessageId::LButtonUp, 0, 0});
      } else if (tick % 13 == 1) {
        HandleButtonMessage(e, {MessageId::RButtonDown, 0, 0});
      } else if (tick % 13 == 5) {
        HandleButtonMessage(e, {MessageId::RButtonUp, 0, 0});
      }
      if (!IsRectEmpty(frame.dirtyRect)) {
        h.Present(e.gfx.display.View(), frame.dirtyRect);
        frame.dirtyRect = {};
      }
    }
  }

 private:
  SilentDialogs dialogs_;
  std::unique_ptr<HeadlessBundle> bundle_;
  std::unique_ptr<Engine> engine_;
};

}  // namespace tsumugi::fuzzing
