#include "text/choices.h"

#include "app/engine.h"

namespace tsumugi {

// No choices exist until .slt is built.
bool ChooseHovered(Engine&) { return false; }

}  // namespace tsumugi
