// The settings file: the INI reader on its own, with look-ups cut at every length, then the
// folder settings and the window style read as the program starts a game. The input is the
// settings file; files of its own (see game_files.h) may add to the small game it names.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/paths.h"
#include "script/ini_file.h"
#include "script/settings.h"
#include "support/game_files.h"
#include "support/headless_game.h"

namespace {

using namespace tsumugi;

void ReadDirectly(const uint8_t* data, size_t size) {
  IniFile ini;
  ini.LoadBytes(data, size);
  for (size_t longest : {size_t{0}, size_t{1}, size_t{2}, size_t{8}, size_t{255}, kMaxPath}) {
    ini.Get("Scenario", "Path", "data", longest);
    ini.Get("settings", "style", "", longest);
  }
  // The first line's section and key as written, whatever bytes they are.
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string_view section = text.substr(0, text.find('\n'));
  if (section.size() > 2 && section.front() == '[') section = section.substr(1, section.size() - 2);
  ini.Get(section, section, "fallback", 64);
  ini.Get("", "", "", 64);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 8192) return 0;
  ReadDirectly(data, size);

  testing::MemoryFileSystem files;
  files.Add("data\\config.txt", ".int a\n.str s\n");
  files.Add("data\\start.txt", "text [a][s]\n.wat 10\n.sav 1\n.end\n");
  files.Add("scenario\\start.txt", "in the scenario folder\n.end\n");
  fuzzing::AddGameFiles(files, data, size, "game.ini");
  Settings settings;
  settings.settingsFile = "game.ini";
  ReadFolderSettings(files, settings);

  fuzzing::HeadlessGame game(files);
  game.engine().settings.settingsFile = "game.ini";
  if (!game.Load() || !game.Start()) return 0;
  game.Play(50);
  return 0;
}
