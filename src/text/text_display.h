// Text lines shown one character per tick, their escapes and hooks, the click waits of the
// escapes and of .clk and .tcl, showing and hiding the message window, and the operations other
// subsystems call: whether the window is on screen, presenting text still pending, clearing it.
#pragma once

#include <cstdint>

namespace tsumugi {

class Engine;

bool WindowShown(Engine& e);
// Presents the characters drawn but not yet shown (nothing while the window is hidden).
void FlushText(Engine& e);
// Empties the message window and restores the pictures under its text.
void ClearText(Engine& e);

// Run state 1: one character or escape of the current line. False when a hook's jump failed,
// which ends the program.
bool ShowTextStep(Engine& e);
// Run states 3 to 6: begin a click wait, or skip it.
void WaitSetupStep(Engine& e);
// Run states 7, 8, 11 and 12: sleep a little and blink the mark.
void WaitingStep(Engine& e);

// For the input handlers. A press that is allowed to end the click wait of run state 7, 8, 11 or
// 12 (button 1 left, 2 right, at client position x, y): removes the mark, clears the window
// after a page wait, stores the click and goes on. False, doing nothing, in any other state.
bool EndClickWait(Engine& e, int32_t x, int32_t y, int32_t button);
// A press during run state 1: with that button's fast mode 1 or 2 and a fast delay of 0, the
// rest of the text up to the next wait is laid out at once.
void PressDuringText(Engine& e, int32_t button);

bool CommandTsw(Engine& e);
bool CommandThd(Engine& e);

}  // namespace tsumugi
