// The player's settings for one game, kept as a small INI file in the settings folder:
//
//   [tsumugi]
//   music=100  sounds=100  movies=100  master=100  mute=0     (volumes in percent)
//   text_speed=100   auto_delay=1500   auto_per_char=60   skip_unseen=0
//   full_screen=0    scale=0     speak=0
//
// one key a line. A file that does not read cleanly is refused as a whole.
#pragma once

#include <cstdint>
#include <string>

namespace tsumugi {

struct PlayerSettings {
  int32_t music = 100, sounds = 100, movies = 100, master = 100;
  bool mute = false;
  int32_t textSpeed = 100;   // percent of the game's own speed, 50..200
  int32_t autoDelay = 1500;  // ms before an auto-mode wait ends, plus...
  int32_t autoPerChar = 60;  // ...ms for each character shown since the previous wait
  bool skipUnseen = false;   // Tab's skip goes on through lines never seen
  bool fullScreen = false;   // starts in full screen
  int32_t scale = 0;         // window scale at start; 0: the engine's choice
  bool speak = false;        // each page is read aloud

  bool operator==(const PlayerSettings&) const = default;
};

// False with the reason in `error` (and `out` left alone) for a damaged file.
bool ParsePlayerSettings(const std::string& text, PlayerSettings& out, std::string& error);
std::string FormatPlayerSettings(const PlayerSettings& settings);

}  // namespace tsumugi
