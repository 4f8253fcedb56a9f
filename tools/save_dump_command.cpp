// save dump FILE, or save dump GAME NAME: the variables of a save file, one a line.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "host_files.h"
#include "platform/posix/game_files.h"
#include "platform/posix/game_location.h"
#include "script/settings.h"
#include "tool_commands.h"
#include "vars/save_file.h"

namespace tsumugi {

namespace {

// Names and values on one line: a line feed inside a value cannot split its line.
std::string Printable(const ByteString& text) { return Cp932ToOneLineUtf8(text.view()); }

bool IsHostFile(const std::string& path) {
  struct stat st;
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// `shown` names the file in messages.
int Print(const std::string& shown, const std::vector<uint8_t>& bytes) {
  SaveImage image;
  size_t where = 0;
  SaveImageError error = ParseSaveImage(bytes.data(), bytes.size(), image, &where);
  if (error != SaveImageError::None) {
    std::fprintf(stderr, "%s: damaged save file (%s, at byte %zu)\n", shown.c_str(),
                 DescribeSaveImageError(error), where);
    return 1;
  }
  for (const SaveIntRecord& record : image.ints) {
    std::printf("int %s %d\n", Printable(record.name).c_str(), static_cast<int>(record.value));
  }
  for (const SaveStringRecord& record : image.strings) {
    std::printf("str %s %s\n", Printable(record.name).c_str(), Printable(record.value).c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

int DumpFile(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadHostFile(path, bytes)) {
    std::fprintf(stderr, "%s: cannot read the file\n", path);
    return 1;
  }
  return Print(path, bytes);
}

// The save that `.lod NAME` of the game would load: for a game folder that cannot take files,
// the one in the home folder first, then the game's own.
int DumpGameSave(const char* game, const char* name) {
  GameLocation location;
  std::string error;
  if (!LocateGame(game, location, error)) {
    std::fprintf(stderr, "save dump: %s\n", error.c_str());
    return 1;
  }
  GameFiles gameFiles(location.folder);
  FileSystem& files = gameFiles.Files();
  Settings settings;
  settings.settingsFile = location.settingsFile;
  ReadFolderSettings(files, settings);
  ByteString path;
  if (!SaveFilePath(ByteString(Utf8ToCp932(name).c_str()), settings.savePath, path)) {
    std::fprintf(stderr, "%s: too long for a save name\n", name);
    return 1;
  }
  const std::string inGame = gameFiles.Game().Resolve(path);
  const std::string written = gameFiles.WritePlace(path);
  const bool home = !written.empty() && written != inGame;
  if (files.Classify(path) != PathKind::File) {
    std::string places = home ? written + ", then " + inGame : inGame;
    std::fprintf(stderr, "%s: no save file of that name (looked for %s)\n", name,
                 places.empty() ? "a path inside the game folder" : places.c_str());
    return 1;
  }
  ByteBuffer bytes;
  const std::string shown = home && IsHostFile(written) ? written : inGame;
  if (!files.ReadFileUpTo(path, kMaxSaveFileSize, bytes)) {
    std::fprintf(stderr, "%s: cannot read the file\n", shown.c_str());
    return 1;
  }
  return Print(shown, std::vector<uint8_t>(bytes.data(), bytes.data() + bytes.size()));
}

}  // namespace

int RunSaveCommand(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return DumpFile(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "dump") == 0) return DumpGameSave(argv[2], argv[3]);
  std::fprintf(stderr,
               "usage: tsumugi-tool save dump FILE\n       tsumugi-tool save dump GAME NAME\n");
  return 2;
}

}  // namespace tsumugi
