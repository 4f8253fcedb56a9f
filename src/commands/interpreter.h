// The interpreter tick: one pass of the state machine that the main loop drives.
#pragma once

namespace tsumugi {

class Engine;

void InterpreterTick(Engine& e);
// Run state Dispatch, an empty accumulator and a step boundary, and the start values the other
// subsystems take at that point.
void ResetInterpreter(Engine& e);

}  // namespace tsumugi
