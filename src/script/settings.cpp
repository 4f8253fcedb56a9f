/*
 * Fills the folder and word-wrap settings from one INI file; the same lookups run when no file is
 * named, so the Get calls are where the defaults live.
 */
#include "script/settings.h"

#include <cstdlib>

#include "base/paths.h"
#include "script/ini_file.h"

namespace tsumugi {

void ReadFolderSettings(FileSystem& files, Settings& settings) {
  IniFile ini;
  if (!settings.settingsFile.empty()) ini.Load(files, settings.settingsFile);
  settings.scenarioPath = ini.Get("Scenario", "Path", "data", kMaxPath);
  settings.scenarioExtension = ini.Get("Scenario", "Extension", ".txt", kMaxPath);
  settings.savePath = ini.Get("Save", "Path", "data", kMaxPath);
  settings.dataPath = ini.Get("Data", "Path", "data", kMaxPath);
  // atoi gives 0 for text that does not begin with a number, so "yes" leaves word wrap off while
  // "1" turns it on.
  settings.wordWrap = std::atoi(ini.Get("Text", "WordWrap", "0", 16).c_str()) != 0;
}

}  // namespace tsumugi
