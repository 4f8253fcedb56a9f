/*
 * Builds the player's folder paths from environment variables, read afresh on each call, and
 * derives a game's name and key from nothing but the text of its folder path.
 */
#include "platform/posix/player_folders.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace tsumugi {

namespace {

std::string AbsoluteVariable(const char* name) {
  const char* value = std::getenv(name);
  return value && value[0] == '/' ? std::string(value) : std::string();
}

}  // namespace

std::string PlayerBaseFolder(PlayerFolder folder) {
  const char* variable = "XDG_DATA_HOME";
  const char* inHome = "/.local/share";
  if (folder == PlayerFolder::Config) {
    variable = "XDG_CONFIG_HOME";
    inHome = "/.config";
  } else if (folder == PlayerFolder::Pictures) {
    variable = "XDG_PICTURES_DIR";
    inHome = "/Pictures";
  }
  std::string base = AbsoluteVariable(variable);
  if (base.empty()) {
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    base = std::string(home) + inHome;
  }
  return base + "/tsumugi";
}

std::string PlayerGameName(const std::string& gameFolder) {
  // Without a slash, rfind gives npos and npos + 1 wraps to 0, so the whole string is kept;
  // "/games/foo/" leaves nothing and becomes "game".
  std::string name = gameFolder.substr(gameFolder.rfind('/') + 1);
  return name.empty() ? std::string("game") : name;
}

std::string PlayerGameKey(const std::string& gameFolder) {
  uint64_t hash = 0xcbf29ce484222325u;  // FNV-1a
  for (unsigned char c : gameFolder) hash = (hash ^ c) * 0x100000001b3u;
  char digits[9];
  // Folding the upper half into the lower lets all 64 bits count; eight digits and the terminator
  // fill the array exactly.
  std::snprintf(digits, sizeof digits, "%08x", static_cast<unsigned>(hash ^ (hash >> 32)));
  return PlayerGameName(gameFolder) + "-" + digits;
}

}  // namespace tsumugi
