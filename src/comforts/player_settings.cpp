/*
 * Turns the settings into INI text and back, with one table of fields driving both directions.
 * Parsing fills a fresh record and hands it over only after the last line has passed, so the
 * caller never sees half a file. Formatting writes the table's rows in order under the section
 * heading that parsing insists on.
 */
#include "comforts/player_settings.h"

#include <cstdlib>
#include <sstream>

namespace tsumugi {

namespace {

// Exactly one of number and flag is set in a row; parsing and formatting both choose the type by
// testing number. The bounds are inclusive, and a flag uses 0 to 1.
struct Field {
  const char* key;
  int32_t PlayerSettings::*number;
  bool PlayerSettings::*flag;
  int32_t low, high;
};

constexpr Field kFields[] = {
    {"music", &PlayerSettings::music, nullptr, 0, 100},
    {"sounds", &PlayerSettings::sounds, nullptr, 0, 100},
    {"movies", &PlayerSettings::movies, nullptr, 0, 100},
    {"master", &PlayerSettings::master, nullptr, 0, 100},
    {"mute", nullptr, &PlayerSettings::mute, 0, 1},
    {"text_speed", &PlayerSettings::textSpeed, nullptr, 50, 200},
    {"auto_delay", &PlayerSettings::autoDelay, nullptr, 0, 60000},
    {"auto_per_char", &PlayerSettings::autoPerChar, nullptr, 0, 1000},
    {"skip_unseen", nullptr, &PlayerSettings::skipUnseen, 0, 1},
    {"full_screen", nullptr, &PlayerSettings::fullScreen, 0, 1},
    {"scale", &PlayerSettings::scale, nullptr, 0, 8},
    {"speak", nullptr, &PlayerSettings::speak, 0, 1},
};

// The carriage return is among the trimmed characters so that files with Windows line ends parse
// too.
std::string Trimmed(const std::string& s) {
  const size_t first = s.find_first_not_of(" \t\r");
  if (first == std::string::npos) return {};
  return s.substr(first, s.find_last_not_of(" \t\r") - first + 1);
}

}  // namespace

bool ParsePlayerSettings(const std::string& text, PlayerSettings& out, std::string& error) {
  // Starts from the defaults, so a key absent from the file gets its default and not the caller's
  // old value. A repeated key takes its last value.
  PlayerSettings read;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  bool inSection = false;
  while (std::getline(lines, line)) {
    ++number;
    line = Trimmed(line);
    if (line.empty() || line[0] == ';' || line[0] == '#') continue;
    const std::string where = "line " + std::to_string(number);
    if (line == "[tsumugi]") {
      inSection = true;
      continue;
    }
    const size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) {
      error = where + " is not a setting of the [tsumugi] section";
      return false;
    }
    const std::string key = Trimmed(line.substr(0, equals));
    const std::string value = Trimmed(line.substr(equals + 1));
    const Field* field = nullptr;
    for (const Field& f : kFields) {
      if (key == f.key) field = &f;
    }
    if (!field) {
      error = where + ": unknown setting " + key;
      return false;
    }
    char* end = nullptr;
    const long v = std::strtol(value.c_str(), &end, 10);
    // The whole value must be digits with an optional sign: "80%" stops at the percent sign and is
    // refused. A number too large for long comes back as its limit, which lies outside each
    // field's range.
    if (value.empty() || *end != 0 || v < field->low || v > field->high) {
      error = where + ": " + key + " must be a number from " + std::to_string(field->low) + " to " +
              std::to_string(field->high);
      return false;
    }
    if (field->number) {
      read.*(field->number) = static_cast<int32_t>(v);
    } else {
      read.*(field->flag) = v != 0;
    }
  }
  out = read;
  return true;
}

std::string FormatPlayerSettings(const PlayerSettings& settings) {
  std::string text = "[tsumugi]\n";
  for (const Field& f : kFields) {
    const int32_t v = f.number ? settings.*(f.number) : (settings.*(f.flag) ? 1 : 0);
    text += std::string(f.key) + "=" + std::to_string(v) + "\n";
  }
  return text;
}

}  // namespace tsumugi
