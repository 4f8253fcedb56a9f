/*
 * Looks for the demo game from the program's resolved path, first in the installed layout, then
 * upwards through the parent folders.
 */
#include "platform/posix/demo_game.h"

#include <filesystem>
#include <system_error>

namespace tsumugi {

std::string FindDemoGame() {
  namespace fs = std::filesystem;
  std::error_code error;
  const fs::path program = fs::read_symlink("/proc/self/exe", error);
  if (!error) {
    const fs::path installed =
        program.parent_path() / ".." / "share" / "tsumugi" / "games" / "demo";
    if (fs::is_directory(installed, error)) return fs::weakly_canonical(installed, error).string();
    // Ends at the root, which has no relative part: for /a/build/x it tries /a/build, then /a.
    for (fs::path folder = program.parent_path(); folder.has_relative_path();
         folder = folder.parent_path()) {
      const fs::path source = folder / "games" / "demo";
      if (fs::is_regular_file(source / "demo.ini", error)) return source.string();
    }
  }
  return "games/demo";
}

}  // namespace tsumugi
