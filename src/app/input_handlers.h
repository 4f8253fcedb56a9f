// The mouse and keyboard handlers of the window procedure. They act at once on whatever run
// state the interpreter is in: they end click waits, stop movies, pick choices, switch on
// instant text and fire click labels; Enter and Space stand in for the buttons.
#pragma once

#include <cstdint>

namespace tsumugi {

class Engine;
struct Message;

// The four button messages: held flags, capture, then the press handlers.
void HandleButtonMessage(Engine& e, const Message& m);
void OnLeftButtonDown(Engine& e, int32_t x, int32_t y);
void OnRightButtonDown(Engine& e, int32_t x, int32_t y);
// `repeat`: the key was already down (an automatic repeat).
void OnKeyDown(Engine& e, int32_t key, bool repeat);
void OnKeyUp(Engine& e, int32_t key);

}  // namespace tsumugi
