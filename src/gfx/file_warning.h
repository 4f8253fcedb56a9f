// The --log lines for game files the engine could not use and went on without: one line each,
// "WHAT PATH: REASON", written only where a log is given (the log is on).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "base/byte_string.h"
#include "platform/platform.h"

namespace tsumugi {

// Why a file could not be read whole: missing, outside the game folder, a folder, too large,
// damaged packed data. Empty when nothing is wrong with reading it, so what failed was its
// contents.
std::string WhyUnreadable(FileSystem& files, const ByteString& path, size_t maxSize = SIZE_MAX);
// The same for a game file read as ReadResourceFile reads it, itself or its ".dpa" form.
std::string WhyResourceUnreadable(FileSystem& files, const ByteString& name,
                                  size_t maxSize = SIZE_MAX);

// "picture data\bg.bmp: missing". Nothing when `log` is null.
void WarnAboutFile(LogSink* log, const char* what, const ByteString& path,
                   const std::string& reason);

}  // namespace tsumugi
