// The --log line for a song or movie file that its device would not open.
#pragma once

#include "base/byte_string.h"

namespace tsumugi {

class Engine;

// "movie data\op.avi: missing"; for a file that reads well, that it cannot be played. Nothing
// without a device of the kind: then no file is to blame.
void WarnAboutMedia(Engine& e, const char* what, const ByteString& path, bool hasDevice);

}  // namespace tsumugi
