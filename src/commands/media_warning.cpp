/*
 * Logs why a media file failed to open, and stays silent when logging is off, no device exists or
 * the path is empty.
 */
#include "commands/media_warning.h"

#include <string>

#include "commands/engine.h"
#include "gfx/file_warning.h"

namespace tsumugi {

void WarnAboutMedia(Engine& e, const char* what, const ByteString& path, bool hasDevice) {
  LogSink* log = e.WarningLog();
  if (!log || !hasDevice || path.empty()) return;
  std::string why = WhyUnreadable(*e.platform.files, path);
  WarnAboutFile(log, what, path, why.empty() ? "damaged, or of a kind no decoder plays" : why);
}

}  // namespace tsumugi
