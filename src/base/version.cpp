#include "base/version.h"

#include "tsumugi_version.h"  // written into the build tree at build time

namespace tsumugi {

std::string VersionLine(const char* program) {
  std::string line = std::string(program) + " " + TSUMUGI_VERSION;
  const std::string commit = TSUMUGI_COMMIT;
  if (!commit.empty()) line += " (commit " + commit + ")";
  return line;
}

}  // namespace tsumugi
