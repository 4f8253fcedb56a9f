// The text display's operations that other subsystems call: whether the main message window is
// on screen, presenting text still pending, clearing the window.
#pragma once

namespace tsumugi {

class Engine;

bool WindowShown(Engine& e);
void FlushText(Engine& e);
void ClearText(Engine& e);

}  // namespace tsumugi
