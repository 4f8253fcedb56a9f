// The wait mark's life in the click waits (placed, blinking, removed) and .mst, which sets it
// up.
#pragma once

#include "gfx/wait_mark.h"

namespace tsumugi {

class Engine;

// Whether .mst has set up a mark that is switched on.
bool WaitMarkSetUp(Engine& e);
// When a wait begins: where the mark goes, and the background it will cover.
void PlaceWaitMark(Engine& e, WaitMarkKind kind);
// Every tick of the wait: the blink.
void AnimateWaitMark(Engine& e, WaitMarkKind kind);
// How long from the scenario time `from` ticks leave the mark as it stands, for ticks that
// read the clock `tickSleep` ms after they begin: up to the one that reads it past the next
// blink. At most `longest`, which is also the answer when no tick will change it.
uint32_t MarkStillFor(Engine& e, uint32_t from, uint32_t tickSleep, uint32_t longest);
// When a click ends the wait.
void RemoveWaitMark(Engine& e, WaitMarkKind kind);

bool CommandMst(Engine& e);

}  // namespace tsumugi
