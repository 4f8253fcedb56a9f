/*
 * Lists the folder once, gathers the lower-cased stems of its .exe and .ini files and pairs them
 * up. The first .exe stem in sorted order with an .ini of the same stem decides. Without a pair a
 * lone .ini is taken; a failed listing, or several .ini files with no match, gives an empty name.
 */
#include "platform/common/game_folder.h"

#include <algorithm>
#include <vector>

#include "platform/platform.h"

namespace tsumugi {

namespace {

bool EndsWithIgnoringCase(const ByteString& name, const char* suffix, ByteString& stem) {
  ByteString lower(name);
  lower.LowercaseAscii();
  size_t n = std::char_traits<char>::length(suffix);
  // With <=, a name that is nothing but the suffix, such as ".ini", is not counted.
  if (lower.size() <= n || lower.view().substr(lower.size() - n) != suffix) return false;
  stem = ByteString(name.c_str(), name.size() - n);
  stem.LowercaseAscii();
  return true;
}

}  // namespace

ByteString FindSettingsFile(FileSystem& files, const ByteString& folder) {
  std::vector<FolderEntry> entries;
  if (!files.ListFolder(folder, entries)) return {};
  std::vector<ByteString> exeStems;
  std::vector<std::pair<ByteString, ByteString>> inis;  // (stem, name)
  for (const FolderEntry& entry : entries) {
    if (entry.isFolder) continue;
    ByteString stem;
    if (EndsWithIgnoringCase(entry.name, ".exe", stem)) exeStems.push_back(stem);
    // The stem is lower-cased so that GAME.EXE pairs with game.ini, while the name keeps its own
    // case for the caller to open.
    if (EndsWithIgnoringCase(entry.name, ".ini", stem)) inis.emplace_back(stem, entry.name);
  }
  // Listing order differs between file systems; sorted, the choice is the same everywhere.
  std::sort(exeStems.begin(), exeStems.end(), ByteStringLess());
  for (const ByteString& exe : exeStems) {
    for (const auto& ini : inis) {
      if (ini.first == exe) return ini.second;
    }
  }
  if (inis.size() == 1) return inis[0].second;
  return {};
}

}  // namespace tsumugi
