// Host paths with every symlink, "." and ".." followed, and the test of whether one lies in a
// folder: the ground of keeping a game inside its own folder.
#pragma once

#include <string>

namespace tsumugi {

// The canonical form of an absolute host path. The part that exists is followed through its
// links by the system; the missing rest, which can hold no link, is appended as it is written
// ("." and ".." folded). Empty when the existing part cannot be read.
std::string CanonicalHostPath(const std::string& path);

// Whether a canonical path is the canonical folder itself or lies below it.
bool IsWithinFolder(const std::string& path, const std::string& folder);

}  // namespace tsumugi
