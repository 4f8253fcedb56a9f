#include "text/text_display.h"

#include "app/engine.h"

namespace tsumugi {

// Until the message window is built there is never text on screen.
bool WindowShown(Engine&) { return false; }
void FlushText(Engine&) {}
void ClearText(Engine&) {}

}  // namespace tsumugi
