#include "app/main_loop.h"

#include <algorithm>

#include "app/input_handlers.h"
#include "app/start_point.h"
#include "app/startup.h"
#include "base/messages.h"
#include "comforts/comforts.h"
#include "commands/engine.h"
#include "commands/interpreter.h"
#include "commands/text_display.h"
#include "gfx/compositing_kernels.h"

namespace tsumugi {

namespace {

// The longest stretch of idle ticks slept through at once.
constexpr uint32_t kLongestIdleMs = 1000;

void Paint(Engine& e) {
  if (!e.app.windowAlive) return;
  // An exposed window is repainted whole; the dirty rectangle is not touched.
  const Rect all{0, 0, e.gfx.display.Width(), e.gfx.display.Height()};
  e.DebugLogValue(all.Width());
  e.platform.video->Present(e.gfx.display.View(), all);
}

void OnActivate(Engine& e, bool active) {
  // Losing the focus in full screen goes back to a window; regaining it stays there.
  if (!active && e.app.displayMode == 0) ToggleFullScreen(e);
}

// The window procedure, over the engine's own queue. The player's comforts see each message
// first and keep their own keys.
bool HandleMessage(Engine& e, const Message& m, Comforts* comforts) {
  if (comforts && comforts->TakeMessage(m)) return true;
  switch (m.id) {
    case MessageId::Quit:
      return false;
    case MessageId::Close:
      e.CloseMainWindow(true);
      break;
    case MessageId::Paint:
      if (comforts && comforts->OverlayShown()) {
        comforts->Repaint();
      } else {
        Paint(e);
      }
      break;
    case MessageId::KeyDown:
      OnKeyDown(e, m.a, m.b != 0);
      if (m.a == vk::kEscape || m.a == vk::kF12) {
        e.queue.Post(MessageId::Close);
      } else if (m.a == vk::kF4) {
        ToggleFullScreen(e);
      }
      break;
    case MessageId::KeyUp:
      OnKeyUp(e, m.a);
      break;
    case MessageId::SysKeyDown:
      if (m.a == vk::kReturn) ToggleFullScreen(e);
      break;
    case MessageId::MciNotify:
      // Offered to the CD, MP3 and movie players in turn; the first that owns the device
      // takes it.
      if (e.media.cd->OnNotify(m.a, m.b) != 0 && e.media.mp3->OnNotify(m.a, m.b) != 0) {
        e.media.movie->OnNotify(m.a, m.b);
      }
      break;
    case MessageId::LButtonDown:
    case MessageId::LButtonUp:
    case MessageId::RButtonDown:
    case MessageId::RButtonUp:
      HandleButtonMessage(e, m);
      break;
    case MessageId::Activate:
      OnActivate(e, m.a != 0);
      break;
    default:
      break;
  }
  return true;
}

// A click wait's ticks change nothing between the mark's blinks: a pump that wakes for input
// sleeps through them, up to the next tick that may change something or the first message.
// What the last tick drew is presented first. A virtual clock, and a run that must stop at
// --until, keep every tick.
uint32_t IdleTicks(Engine& e, const Comforts& comforts, uint32_t from) {
  const FrameState& frame = e.app.frame;
  if (!e.platform.events->WakesForInput() || e.options.hasUntil || frame.swapPending ||
      !IsRectEmpty(frame.dirtyRect)) {
    return 0;
  }
  return std::min(IdleWaitingTicks(e, from, kLongestIdleMs), comforts.IdleTicksAllowed(from));
}

// A second copy's request to come to the front: only a window still titled as it asked.
void TakeShowRequests(Engine& e) {
  InstanceLock* lock = e.platform.instanceLock;
  if (!lock || !e.app.instanceLockHeld) return;
  ByteString caption;
  while (lock->TakeShowRequest(caption)) {
    if (e.app.windowAlive && caption == e.app.caption) e.platform.video->Raise();
  }
}

bool CreateMainWindow(Engine& e) {
  if (!e.platform.video->CreateWindow(e.app.caption, e.app.screenWidth, e.app.screenHeight)) {
    e.DebugLog(msg::kCreateWindowFailedLog);
    e.DebugLog(msg::kCreateMainWindowFailedLog);
    e.platform.dialogs->ShowMessage(ByteString(msg::kCreateWindowFailedText),
                                    ByteString(msg::kCreateWindowFailedCaption));
    return false;
  }
  e.app.windowAlive = true;
  return true;
}

// Init's single-instance step: false when another copy plays this game.
bool AcquireInstanceLock(Engine& e) {
  InstanceLock* lock = e.platform.instanceLock;
  if (!lock) return true;
  if (lock->Acquire(e.gameFolder)) {
    e.app.instanceLockHeld = true;
    return true;
  }
  lock->AskFirstCopyToShow(e.app.caption);
  return false;
}

}  // namespace

void RestoreDisplayMode(Engine& e) {
  if (e.app.displayMode == 0 && e.app.windowAlive) e.platform.video->SetFullScreen(false);
}

void Shutdown(Engine& e) {
  RestoreDisplayMode(e);
  if (e.app.instanceLockHeld) {
    e.platform.instanceLock->Release();
    e.app.instanceLockHeld = false;
  }
}

bool DispatchMessages(Engine& e, Comforts* comforts) {
  TakeShowRequests(e);
  Message m;
  while (e.queue.Take(m)) {
    if (!HandleMessage(e, m, comforts)) return false;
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

bool RunMainLoop(Engine& e, MainLoopState& state) {
  FrameState& frame = e.app.frame;
  // The comforts put the scenario's clock (which stands while the game is paused) under the
  // engine; --until and the pump keep the machine's.
  Clock& clock = *e.platform.clock;
  Comforts& comforts = *state.comforts;
  bool quit = false;
  auto dispatch = [&e, &state, &quit, &comforts] {
    // Any message may end the click wait or change what it shows: the next tick comes at once.
    const bool cut = state.tickDue != state.due && !e.queue.Empty();
    quit = !DispatchMessages(e, &comforts);
    comforts.Idle();
    if (cut) state.due = state.tickDue;
    return !quit && !cut;
  };
  auto pastUntil = [&e](uint32_t machineTime) {
    return e.options.hasUntil && machineTime > e.options.until;
  };
  if (!state.started) {
    state.started = true;
    frame.lastTickTime = clock.Now();
  }
  for (;;) {
    if (!state.waiting) {
      if (pastUntil(comforts.ToMachine(frame.lastTickTime))) return false;
      if (!comforts.Paused()) {
        comforts.BeforeTick();
        InterpreterTick(e);
        comforts.AfterTick();
        state.ticksInStep = e.interp.timer.stepBoundary ? 0 : state.ticksInStep + 1;
      }
      state.due = frame.lastTickTime + frame.framePeriod;
      // A step that never ends (a loop without a step end) would keep the virtual clock still,
      // so that no scripted event and no --until ever came: every so many ticks it is given one
      // millisecond, always after the same count, so headless runs stay exact.
      if (state.ticksInStep >= kStepTickBudget) {
        state.ticksInStep = 0;
        if (state.due == frame.lastTickTime) ++state.due;
      }
      state.tickDue = state.due;
      state.due += IdleTicks(e, comforts, state.due);
      state.waiting = true;
    }
    // Passes of the pump until the scenario's deadline comes; while the game is paused or a
    // note is shown, each pass lasts a frame.
    for (;;) {
      const uint32_t deadline = comforts.NextDeadline(state.due);
      switch (e.platform.events->Pump(deadline, e.queue, dispatch)) {
        case EventPump::Result::Stopped:
          if (quit) return false;
          break;  // input cut the idle ticks short
        case EventPump::Result::Pending:
          return true;
        case EventPump::Result::Reached:
          break;
      }
      if (!comforts.Paused() && comforts.Machine().Now() >= comforts.ToMachine(state.due)) {
        break;
      }
      if (comforts.Paused() && pastUntil(deadline)) return false;
    }
    state.waiting = false;
    if (frame.swapPending) {
      frame.swapPending = false;
      e.gfx.display.SwapContents(e.gfx.back);
    }
    frame.lastTickTime = clock.Now();
    comforts.Present();
  }
}

MainLoopState::MainLoopState() = default;
MainLoopState::~MainLoopState() = default;

bool StartApplication(Engine& e, int& status, MainLoopState& state) {
  if (Init(e, status) != 0) {
    Shutdown(e);
    return false;
  }
  if (!StartScenario(e)) {
    e.CloseMainWindow(true);
    Message m;
    while (e.queue.Take(m) && m.id != MessageId::Quit) {
    }
    Shutdown(e);
    status = 1;
    return false;
  }
  state.comforts = std::make_unique<Comforts>(e, e.options.speak);
  state.comforts->Start();
  return true;
}

int FinishApplication(Engine& e, MainLoopState& state) {
  state.comforts->Stop();
  e.CloseMainWindow(true);
  Shutdown(e);
  return 0;
}

int RunApplication(Engine& e) {
  int status = 0;
  MainLoopState state;
  if (!StartApplication(e, status, state)) return status;
  while (RunMainLoop(e, state)) {
  }
  return FinishApplication(e, state);
}

int32_t Init(Engine& e, int& status) {
  status = 1;
  SetCompositingPath(FastestCompositingPath());
  // A recorded session starts from a known seed, so that its replay draws the same numbers.
  if (e.platform.recorder && !e.options.hasSeed) {
    e.options.hasSeed = true;
    e.options.seed = e.Now();
  }
  if (e.platform.recorder) {
    e.platform.recorder->Begin(e.Now(), e.options.seed, StartLines(e.options));
  }

  if (!LoadSettingsAndScenario(e) || !ApplyStartVariables(e)) return 1;

  // The check comes after the scenario is compiled, as it always did. A second copy ends
  // quietly: the game is already being played.
  if (!AcquireInstanceLock(e)) {
    status = 0;
    return 1;
  }

  const int32_t width = e.app.screenWidth, height = e.app.screenHeight;
  e.gfx.display.Create(width, height);
  e.gfx.back.Create(width, height);
  e.gfx.display.Fill(0, 0, width, height, e.app.backgroundColour);
  e.gfx.back.Fill(0, 0, width, height, e.app.backgroundColour);

  if (!CreateMainWindow(e)) return 1;
  // A new window is painted once, as the system does when it is first shown.
  e.queue.Post(MessageId::Paint);
  status = 0;
  return 0;
}

}  // namespace tsumugi
