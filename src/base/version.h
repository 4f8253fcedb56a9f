// The version both programs print for --version.
#pragma once

#include <string>

namespace tsumugi {

// "PROGRAM 0.1" and, when built from a git checkout, " (commit abc1234567)".
std::string VersionLine(const char* program);

}  // namespace tsumugi
