/*
 * Carries a game from loading to shut-down and turns queued messages into window actions. After
 * start-up, control alternates between an interpreter tick and a wait in which the backend calls
 * back to drain the queue. Closing goes through the queue: a key posts Close, Close destroys the
 * window and posts Quit, and Quit ends the loop. `windowAlive` guards the calls that need a
 * window, and `displayMode` is 0 in full screen and 1 in a window.
 */
#include "app/capp.h"

#include "app/engine.h"
#include "gfx/color_tables.h"
#include "script/interpreter.h"
#include "script/messages.h"
#include "script/startup.h"

namespace tsumugi {

namespace {

// The area is cleared even without a window, so it doesn't pile up from frame to frame.
void PresentDirty(Engine& e) {
  Rect& dirty = e.app.frame.dirtyRect;
  if (IsRectEmpty(dirty)) return;
  if (e.app.windowAlive) e.platform.video->Present(e.gfx.display.View(), dirty);
  dirty = Rect{};
}

// May be called twice: after a Close, RunApplication calls it again once the loop ends. Clearing
// `windowAlive` lets the second call only post Quit.
void DestroyMainWindow(Engine& e) {
  if (e.app.windowAlive) {
    e.app.windowAlive = false;
    e.platform.video->DestroyWindow();
  }
  e.queue.Post(MessageId::Quit);
}

void OnKeyDown(Engine& e, int32_t key) {
  if (key == vk::kEscape || key == vk::kF12) {
    e.queue.Post(MessageId::Close);
  } else if (key == vk::kF4) {
    ToggleFullScreen(e);
  }
}

// The window procedure, over the engine's own queue.
bool HandleMessage(Engine& e, const Message& m) {
  switch (m.id) {
    case MessageId::Quit:
      return false;
    case MessageId::Close:
      DestroyMainWindow(e);
      break;
    case MessageId::Paint:
      if (e.app.windowAlive) {
        e.platform.video->Present(e.gfx.display.View(), {0, 0, e.gfx.display.Width(),
                                                         e.gfx.display.Height()});
      }
      break;
    case MessageId::KeyDown:
      OnKeyDown(e, m.a);
      break;
    case MessageId::SysKeyDown:
      if (m.a == vk::kReturn) ToggleFullScreen(e);
      break;
    // OnNotify returns 0 when a player takes the notice, so the && stops there.
    case MessageId::MciNotify:
      // Offered to the CD, MP3 and movie players in turn; the first that owns the device
      // takes it.
      if (e.media.cd->OnNotify(m.a, m.b) != 0 && e.media.mp3->OnNotify(m.a, m.b) != 0) {
        e.media.movie->OnNotify(m.a, m.b);
      }
      break;
    case MessageId::Activate:
      // Losing activation (`a` is 0) leaves full screen; a game already in a window stays as it
      // is.
      if (m.a == 0 && e.app.displayMode == 0) ToggleFullScreen(e);
      break;
    default:
      break;
  }
  return true;
}

bool CreateMainWindow(Engine& e) {
  if (!e.platform.video->CreateWindow(e.app.caption, e.app.screenWidth, e.app.screenHeight)) {
    e.DebugLog(msg::kCreateMainWindowFailedLog);
    e.platform.dialogs->ShowMessage(ByteString(msg::kCreateWindowFailedText),
                                    ByteString(msg::kCreateWindowFailedCaption));
    return false;
  }
  e.app.windowAlive = true;
  return true;
}

}  // namespace

bool DispatchMessages(Engine& e) {
  Message m;
  while (e.queue.Take(m)) {
    if (!HandleMessage(e, m)) return false;
  }
  return true;
}

void ToggleFullScreen(Engine& e) {
  if (!e.app.windowAlive) return;
  if (e.app.displayMode == 0) {
    e.platform.video->SetFullScreen(false);
    e.app.displayMode = 1;
    return;
  }
  // A refusal leaves `displayMode` at 1, so the next toggle tries full screen again.
  const char* refusal = nullptr;
  switch (e.platform.video->SetFullScreen(true)) {
    case FullScreenResult::Done:
      e.app.displayMode = 0;
      return;
    case FullScreenResult::NeedsRestart:
      refusal = msg::kFullScreenNeedsRestart;
      break;
    case FullScreenResult::BadMode:
      refusal = msg::kFullScreenBadMode;
      break;
    case FullScreenResult::Failed:
      refusal = msg::kFullScreenFailed;
      break;
  }
  e.platform.dialogs->ShowMessage(ByteString(refusal), ByteString());
}

void MainLoop(Engine& e) {
  FrameState& frame = e.app.frame;
  Clock& clock = *e.platform.clock;
  auto dispatch = [&e] { return DispatchMessages(e); };
  frame.lastTickTime = clock.Now();
  for (;;) {
    // A tick at exactly `until` still runs: with 1000, the loop ends at the first tick time above
    // 1000.
    if (e.options.hasUntil && frame.lastTickTime > e.options.until) return;
    InterpreterTick(e);
    // Counted from the last tick, not from now, so the interpreter's own time is part of the
    // period: a tick at 1000 with a period of 50 waits until 1050, even if it ran for 20 ms. The
    // period is read after the tick, which may have changed it.
    uint32_t deadline = frame.lastTickTime + frame.framePeriod;
    if (!e.platform.events->PumpUntil(deadline, e.queue, dispatch)) return;
    // The swap must come before PresentDirty, which shows the display surface.
    if (frame.swapPending) {
      frame.swapPending = false;
      e.gfx.display.SwapContents(e.gfx.back);
    }
    frame.lastTickTime = clock.Now();
    PresentDirty(e);
  }
}

int RunApplication(Engine& e) {
  if (!LoadSettingsAndScenario(e)) return 1;

  BuildColorTables();
  const int32_t width = e.app.screenWidth, height = e.app.screenHeight;
  e.gfx.display.Create(width, height);
  e.gfx.back.Create(width, height);
  e.gfx.display.Fill(0, 0, width, height, e.app.backgroundColour);
  e.gfx.back.Fill(0, 0, width, height, e.app.backgroundColour);

  if (!CreateMainWindow(e)) return 1;
  // A new window is painted once, as the system does when it is first shown.
  e.queue.Post(MessageId::Paint);

  if (!StartScenario(e)) {
    DestroyMainWindow(e);
    Message m;
    // Discards what is still queued, up to and including the Quit just posted, without handling
    // it.
    while (e.queue.Take(m) && m.id != MessageId::Quit) {
    }
    return 1;
  }
  MainLoop(e);
  DestroyMainWindow(e);
  return 0;
}

}  // namespace tsumugi
