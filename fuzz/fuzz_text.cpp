// A scenario file played for a bounded number of ticks on the headless backend with the real
// fonts: text lines with their escapes, the text commands, .tsw/.thd, the click waits (ended
// by clicks every few ticks) and the wait mark. Nothing may crash, hang a tick or touch memory
// outside a surface, whatever the numbers and bytes.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "app/input_handlers.h"
#include "app/startup.h"
#include "commands/engine.h"
#include "commands/interpreter.h"
#include "commands/run_state.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless/headless_bundle.h"
#include "platform/message_queue.h"
#include "support/memory_file_system.h"

namespace {

using namespace tsumugi;

class Silent : public Dialogs {
 public:
  void ShowMessage(const ByteString&, const ByteString&) override {}
  bool AskYesNo(const ByteString&, const ByteString&) override { return true; }
  void ShowScriptError(const ByteString&, const ByteString&, int32_t, const ByteString&) override {}
};

FreeTypeFontRasterizer& Fonts() {
  static FreeTypeFontRasterizer fonts;
  return fonts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  // start.txt is the input; nothing else exists.
  testing::MemoryFileSystem files;
  files.Add("data\\start.txt", std::vector<uint8_t>(data, data + size));
  HeadlessOptions options;
  options.host.files = &files;
  options.host.fonts = &Fonts();
  HeadlessBundle bundle(options);
  HeadlessPlatform& headless = bundle.Backend();
  Silent dialogs;
  bundle.Services().dialogs = &dialogs;
  auto engine = std::make_unique<Engine>(bundle.Services());
  Engine& e = *engine;
  if (!LoadSettingsAndScenario(e)) return 0;
  e.gfx.display.Create(640, 480);
  e.gfx.back.Create(640, 480);
  headless.CreateWindow(e.app.caption, 640, 480);
  e.app.windowAlive = true;
  if (!StartScenario(e)) return 0;
  FrameState& frame = e.app.frame;
  for (int tick = 0; tick < 3000 && e.interp.runState != RunState::Ended; ++tick) {
    InterpreterTick(e);
    // Holds are cut short: only the order of things matters here, not the time.
    headless.Sleep(std::min<uint32_t>(frame.framePeriod, 50));
    if (frame.swapPending) {
      frame.swapPending = false;
      e.gfx.display.SwapContents(e.gfx.back);
    }
    frame.lastTickTime = headless.Now();
    // A click every few ticks, a held button now and then, through the button handlers.
    if (tick % 7 == 0) {
      HandleButtonMessage(e, {MessageId::LButtonDown, tick % 640, tick % 480});
      HandleButtonMessage(e, {MessageId::LButtonUp, 0, 0});
    } else if (tick % 13 == 1) {
      HandleButtonMessage(e, {MessageId::RButtonDown, 0, 0});
    } else if (tick % 13 == 5) {
      HandleButtonMessage(e, {MessageId::RButtonUp, 0, 0});
    }
    if (!IsRectEmpty(frame.dirtyRect)) {
      headless.Present(e.gfx.display.View(), frame.dirtyRect);
      frame.dirtyRect = {};
    }
  }
  e.CurText();
  return 0;
}
