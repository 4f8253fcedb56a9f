// Start-up, the main loop and shut-down of the application, over whatever backend the engine
// was given, and the window procedure's display-mode switch.
#pragma once

#include <cstdint>
#include <memory>

namespace tsumugi {

class Comforts;
class Engine;

// Plays the game: 0 when it ended or was closed (or another copy plays it), 1 when start-up
// failed.
int RunApplication(Engine& e);
// Settings and scenario, the single-instance check, the display surfaces and the window:
// 0 to go on, 1 to stop, with the program's exit status in `exitStatus`.
int32_t Init(Engine& e, int& exitStatus);
// Leaves full screen and releases the single-instance lock.
void Shutdown(Engine& e);
// The ticks (each one scenario line while dispatching) one step may run before the main loop
// lets one millisecond pass: far beyond any real game's step, small enough that a step which
// never ends still lets headless time and scripted input go on.
constexpr uint32_t kStepTickBudget = 1000000;

// Where the main loop stands between two calls of RunMainLoop, and the player's comforts over
// the game, which StartApplication makes.
struct MainLoopState {
  MainLoopState();
  ~MainLoopState();
  bool started = false;
  bool waiting = false;      // the tick ran; its wait for the frame period is not over
  uint32_t due = 0;          // the next tick's time on the scenario's clock
  uint32_t tickDue = 0;      // and when it would be without the idle ticks slept through
  uint32_t ticksInStep = 0;  // ticks since the last step end (see kStepTickBudget)
  std::unique_ptr<Comforts> comforts;
};
// Init, the scenario's start and the player's comforts: true to go on to the main loop; false
// with the program's exit status in `exitStatus` (everything is shut down then).
bool StartApplication(Engine& e, int& exitStatus, MainLoopState& state);
// After the main loop: the comforts stop, the window is closed and everything shut down; the
// exit status.
int FinishApplication(Engine& e, MainLoopState& state);
// The heartbeat's turns — one tick, the wait for the frame period, the swap, the presentation —
// until the loop ends (false) or the wait hands control back to the host (true: call again).
bool RunMainLoop(Engine& e, MainLoopState& state);
// Takes every queued message; false once the quit message was taken. Without comforts every
// message goes to the game.
bool DispatchMessages(Engine& e, Comforts* comforts = nullptr);
void ToggleFullScreen(Engine& e);
// Back to the desktop's own mode if the window is full screen; DisplayMode stays.
void RestoreDisplayMode(Engine& e);

}  // namespace tsumugi
