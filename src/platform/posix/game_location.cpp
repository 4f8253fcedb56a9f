/*
 * Turns a path into a game folder and its settings file: a folder is searched for the file, while
 * an .ini file is taken as it is and its parent becomes the folder. On failure the result is
 * false, with a message in `error`.
 */
#include "platform/posix/game_location.h"

#include <filesystem>
#include <system_error>

#include "base/ascii.h"
#include "platform/common/game_folder.h"
#include "platform/posix/posix_file_system.h"

namespace tsumugi {

bool LocateGame(const std::string& game, GameLocation& out, std::string& error) {
  namespace fs = std::filesystem;
  std::error_code code;
  fs::path path = fs::absolute(game, code);
  if (code || !fs::exists(path, code)) {
    error = "no such game folder or settings file: " + game;
    return false;
  }
  // Links are resolved before the path is split, so a linked .ini gives the folder and name of its
  // target.
  path = fs::canonical(path, code);
  if (code) {
    error = "cannot open " + game;
    return false;
  }
  if (fs::is_directory(path, code)) {
    out.folder = path.string();
    PosixFileSystem files;
    out.settingsFile = FindSettingsFile(files, ByteString(out.folder.c_str()));
    return true;
  }
  const std::string extension = LowercasedAscii(path.extension().string());
  if (extension != ".ini") {
    error = "not a game folder or a settings .ini file: " + game;
    return false;
  }
  out.folder = path.parent_path().string();
  out.settingsFile = ByteString(path.filename().string().c_str());
  return true;
}

}  // namespace tsumugi
