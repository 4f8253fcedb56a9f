// Finding a game's folder and settings file from what the user names on the command line, the
// way the engine does when it is started on a game.
#pragma once

#include <filesystem>
#include <string>

#include "base/byte_string.h"

namespace tsumugi {

struct GameFolder {
  std::filesystem::path folder;    // absolute; plays the part of the executable's folder
  std::filesystem::path settings;  // the settings file, or empty when the game has none
};

// GAME is a game folder or a settings .ini file inside one. False, with the reason, otherwise.
bool LocateGame(const std::string& game, GameFolder& out, std::string& error);

// The <name>.ini beside a <name>.exe of the folder (names matched ignoring case); else the
// folder's only *.ini; else none.
std::filesystem::path FindSettingsFile(const std::filesystem::path& folder);

// One settings value (Shift-JIS, as written), or the fallback when the file, section or key is
// missing. A small stand-in until the tools share the engine's INI reader.
ByteString ReadSetting(const std::filesystem::path& settings, const char* section, const char* key,
                       const char* fallback);

}  // namespace tsumugi
