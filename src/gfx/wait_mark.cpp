#include "gfx/wait_mark.h"

#include "app/engine.h"

namespace tsumugi {

// No mark exists until .mst is built.
bool WaitMarkSetUp(Engine&) { return false; }
void RemoveWaitMark(Engine&, WaitMarkKind) {}

}  // namespace tsumugi
