// Finding a game from what the user names on a command line: a game folder, or a settings .ini
// inside one.
#pragma once

#include <string>

#include "base/byte_string.h"

namespace tsumugi {

struct GameLocation {
  std::string folder;       // absolute host path; plays the part of the executable's folder
  ByteString settingsFile;  // the settings file's name in the folder, or empty
};

bool LocateGame(const std::string& game, GameLocation& out, std::string& error);

}  // namespace tsumugi
