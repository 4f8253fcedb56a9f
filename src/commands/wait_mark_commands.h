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
// When a click ends the wait.
void RemoveWaitMark(Engine& e, WaitMarkKind kind);

bool CommandMst(Engine& e);

}  // namespace tsumugi
