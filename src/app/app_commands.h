// Scenario commands of the application shell.
#pragma once

#include "base/byte_string.h"

namespace tsumugi {

class Engine;

// ".cap text": the window title.
bool CommandCap(Engine& e);
// Stores the caption and retitles the window if there is one.
void SetCaption(Engine& e, const ByteString& text);

}  // namespace tsumugi
