// The path rules of game files: Windows-style paths of at most 259 bytes, with "\" separators
// and optional drive letters, relative to the game folder.
#pragma once

#include "base/byte_string.h"

namespace tsumugi {

class FileSystem;

// What a Windows path buffer takes (260 bytes with the terminator).
constexpr size_t kMaxPath = 259;

bool IsAbsolutePath(const ByteString& path);
// Whether the path's last character is a "\"; the trail byte of a double-byte character at the
// end can equal it without being one.
bool EndsWithBackslash(const ByteString& path);
// Drops one leading "\" and a trailing "\" (but keeps a drive root such as "C:\").
void NormaliseFolderPath(ByteString& path);
// folder + "\" + name, with the default extension when the name's last component has no ".".
// False (out emptied) when the result would pass 259 bytes.
bool MediaFilePath(const ByteString& name, const ByteString& folder, const char* defaultExtension,
                   ByteString& out);

}  // namespace tsumugi
