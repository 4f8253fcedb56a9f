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
// How long from the scenario time `from` the ticks of the current click wait change nothing by
// themselves (until the mark's next blink), at most `longest`; 0 outside a click wait. Input
// is what else ends such a wait.
uint32_t IdleWaitingTicks(Engine& e, uint32_t from, uint32_t longest);

bool CommandTsw(Engine& e);
bool CommandThd(Engine& e);

}  // namespace tsumugi
