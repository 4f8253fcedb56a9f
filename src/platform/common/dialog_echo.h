// What a message box or a script error box says, also written to stderr as one line, so that a
// log of the run (and a test) sees it whatever the backend shows.
#pragma once

#include <cstdint>

#include "base/byte_string.h"

namespace tsumugi {

// "message: TEXT"
void EchoMessage(const ByteString& text);
// "script error: FILE KEY LINE N: MESSAGE"
void EchoScriptError(const ByteString& fileKey, int32_t line, const ByteString& message);

}  // namespace tsumugi
