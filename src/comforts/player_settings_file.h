// The player's settings of one game as a file of the settings folder, "<game key>.ini".
#pragma once

#include <cstdint>
#include <string>

#include "comforts/player_settings.h"
#include "platform/platform.h"

namespace tsumugi {

std::string PlayerSettingsName(PlayerFiles& files);

// A missing file leaves `out` as it is. False, with the reason in `error` and `out` left alone,
// for a damaged file.
bool LoadPlayerSettings(PlayerFiles& files, PlayerSettings& out, std::string& error);
bool SavePlayerSettings(PlayerFiles& files, const PlayerSettings& settings);

// The window scale a start uses: the command line's, else the one the player chose in the menu
// (a damaged file counts as none); 0: the largest that fits.
int32_t StartScale(int32_t commandLineScale, PlayerFiles* files);

}  // namespace tsumugi
