// Where the player's own files about a game live: the desktop's base folders, and the one key
// that names the game in all of them (its saves of a read-only folder, seen lines, settings).
#pragma once

#include <string>

#include "platform/platform.h"

namespace tsumugi {

// "$XDG_DATA_HOME/tsumugi" (else "$HOME/.local/share/tsumugi"), "$XDG_CONFIG_HOME/tsumugi" (else
// "$HOME/.config/tsumugi") or "$XDG_PICTURES_DIR/tsumugi" (else "$HOME/Pictures/tsumugi"); a
// variable counts only when it holds an absolute path. Empty when HOME is not set either.
std::string PlayerBaseFolder(PlayerFolder folder);

// The game folder's own name ("game" for none).
std::string PlayerGameName(const std::string& gameFolder);

// "NAME-HASH": the name, and eight hex digits of the folder's absolute path: readable, stable,
// and apart for two games of the same name.
std::string PlayerGameKey(const std::string& gameFolder);

}  // namespace tsumugi
