// Start-up, the main loop and shut-down of the application, over whatever backend the engine
// was given, and the window procedure's display-mode switch.
#pragma once

#include <cstdint>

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

// The heartbeat: one tick, the wait for the frame period, the swap, the presentation.
void MainLoop(Engine& e);
// The same with the player's comforts over the game.
void MainLoop(Engine& e, Comforts& comforts);
// Takes every queued message; false once the quit message was taken.
bool DispatchMessages(Engine& e);
bool DispatchMessages(Engine& e, Comforts* comforts);
void ToggleFullScreen(Engine& e);
// Back to the desktop's own mode if the window is full screen; DisplayMode stays.
void RestoreDisplayMode(Engine& e);

}  // namespace tsumugi
