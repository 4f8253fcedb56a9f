// The blinking mark of the click waits.
#pragma once

namespace tsumugi {

class Engine;

enum class WaitMarkKind { Continue, Page };

// Whether .mst has set up a mark that is switched on.
bool WaitMarkSetUp(Engine& e);
void RemoveWaitMark(Engine& e, WaitMarkKind kind);

}  // namespace tsumugi
