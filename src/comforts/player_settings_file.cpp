/*
 * Joins the settings text to the player's file store, under a name made from the game's key.
 */
#include "comforts/player_settings_file.h"

namespace tsumugi {

std::string PlayerSettingsName(PlayerFiles& files) { return files.GameKey() + ".ini"; }

bool LoadPlayerSettings(PlayerFiles& files, PlayerSettings& out, std::string& error) {
  ByteBuffer bytes;
  // A failed read counts as success with nothing stored, so the caller's values stand.
  if (!files.Read(PlayerFolder::Config, PlayerSettingsName(files), bytes)) return true;
  const std::string text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  return ParsePlayerSettings(text, out, error);
}

bool SavePlayerSettings(PlayerFiles& files, const PlayerSettings& settings) {
  const std::string text = FormatPlayerSettings(settings);
  return files.Write(PlayerFolder::Config, PlayerSettingsName(files),
                     reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

int32_t StartScale(int32_t commandLineScale, PlayerFiles* files) {
  if (commandLineScale > 0 || !files) return commandLineScale;
  PlayerSettings settings;
  std::string error;
  // With no file the default scale, 0, comes back; a damaged file gives 0 as well, and its error
  // text is dropped.
  return LoadPlayerSettings(*files, settings, error) ? settings.scale : 0;
}

}  // namespace tsumugi
