// Start-up, the main loop and shut-down of the application, over whatever backend the engine
// was given.
#pragma once

#include <cstdint>

namespace tsumugi {

class Engine;

// Plays the game: 0 when it ended or was closed, 1 when start-up failed.
int RunApplication(Engine& e);
// The heartbeat: one tick, the wait for the frame period, the swap, the presentation.
void MainLoop(Engine& e);
// Takes every queued message; false once the quit message was taken.
bool DispatchMessages(Engine& e);
void ToggleFullScreen(Engine& e);

}  // namespace tsumugi
