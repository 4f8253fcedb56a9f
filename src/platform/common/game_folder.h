// Finding a game's settings file: the <name>.ini beside a <name>.exe of the folder, else the
// folder's only *.ini, else none.
#pragma once

#include "base/byte_string.h"

namespace tsumugi {

class FileSystem;

// The settings file name inside `folder` (empty when there is none).
ByteString FindSettingsFile(FileSystem& files, const ByteString& folder);

}  // namespace tsumugi
