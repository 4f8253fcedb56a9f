// The folder settings of a game, read once at start-up from its settings file.
#pragma once

#include "base/byte_string.h"

namespace tsumugi {

class FileSystem;

struct Settings {
  ByteString settingsFile;  // empty: no settings file, every value is its default
  ByteString scenarioPath;
  ByteString scenarioExtension;
  ByteString savePath;
  ByteString dataPath;
  bool wordWrap = false;  // half-width text breaks at blanks, not in the middle of a word
};

// Reads "Scenario"/"Path" and "Extension", "Save"/"Path", "Data"/"Path" and "Text"/"WordWrap"
// (on when its number is not 0) from settings.settingsFile, relative to the working directory.
// "SPI"/"Path" is not read: plug-ins come from the player's --plugin-folder only.
void ReadFolderSettings(FileSystem& files, Settings& settings);

}  // namespace tsumugi
