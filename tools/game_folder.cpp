/*
 * Turns a command-line argument into a game folder and an optional settings .ini, and reads single
 * values from that file. LocateGame resolves the path and, for a folder, leaves the choice of file
 * to FindSettingsFile. The settings path may come out empty, which ReadSetting accepts by
 * returning the fallback. ReadSetting scans the file anew on each call and keeps no state.
 */
#include "game_folder.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace tsumugi {

namespace {

namespace fs = std::filesystem;

// Changes A to Z only, whatever the locale.
std::string Lowercase(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

std::string Trim(const std::string& text) {
  // "\r" counts as blank because ReadSetting opens the file in binary mode, where CRLF lines keep
  // it.
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  size_t last = text.find_last_not_of(" \t\r");
  return text.substr(first, last - first + 1);
}

}  // namespace

fs::path FindSettingsFile(const fs::path& folder) {
  std::vector<fs::path> exes;
  std::vector<fs::path> inis;
  std::error_code error;
  // A folder that cannot be opened gives no entries here instead of an exception.
  for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
    if (!entry.is_regular_file(error)) continue;
    std::string extension = Lowercase(entry.path().extension().string());
    if (extension == ".exe") exes.push_back(entry.path());
    if (extension == ".ini") inis.push_back(entry.path());
  }
  // Listing order differs between file systems; sorting keeps the choice the same everywhere.
  std::sort(exes.begin(), exes.end());
  for (const fs::path& exe : exes) {
    std::string stem = Lowercase(exe.stem().string());
    for (const fs::path& ini : inis) {
      if (Lowercase(ini.stem().string()) == stem) return ini;
    }
  }
  // With no matching pair, two or more .ini files are ambiguous and none is chosen.
  return inis.size() == 1 ? inis[0] : fs::path();
}

bool LocateGame(const std::string& game, GameFolder& out, std::string& error) {
  std::error_code code;
  fs::path path = fs::absolute(game, code);
  if (code || !fs::exists(path, code)) {
    error = "no such game folder or settings file: " + game;
    return false;
  }
  // canonical needs an existing path, hence the check above.
  path = fs::canonical(path, code);
  if (fs::is_directory(path, code)) {
    out.folder = path;
    // An empty result is still success: the game has no settings file.
    out.settings = FindSettingsFile(path);
    return true;
  }
  if (Lowercase(path.extension().string()) != ".ini") {
    error = "not a game folder or a settings .ini file: " + game;
    return false;
  }
  out.folder = path.parent_path();
  out.settings = path;
  return true;
}

ByteString ReadSetting(const fs::path& settings, const char* section, const char* key,
                       const char* fallback) {
  if (settings.empty()) return ByteString(fallback);
  std::ifstream in(settings, std::ios::binary);
  if (!in) return ByteString(fallback);
  std::string wantedSection = Lowercase(section);
  std::string wantedKey = Lowercase(key);
  bool inSection = false;
  std::string line;
  while (std::getline(in, line)) {
    line = Trim(line);
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without "]" belongs to no section, so the keys below it are skipped.
      inSection =
          close != std::string::npos && Lowercase(Trim(line.substr(1, close - 1))) == wantedSection;
      continue;
    }
    size_t equals = line.find('=');
    if (!inSection || equals == std::string::npos) continue;
    // The first matching key wins; later duplicates are not reached.
    if (Lowercase(Trim(line.substr(0, equals))) != wantedKey) continue;
    std::string value = Trim(line.substr(equals + 1));
    // Strips one matching pair, keeping blanks inside it. The size test leaves a lone quote alone.
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
      value = value.substr(1, value.size() - 2);
    }
    return ByteString(value);
  }
  return ByteString(fallback);
}

}  // namespace tsumugi
