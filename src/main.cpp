// Command line -> backend -> engine. The only place that chooses between the real window and
// the headless test backend.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/dump_vars.h"
#include "app/main_loop.h"
#include "app/start_point.h"
#include "comforts/player_settings_file.h"
#include "commands/engine.h"
#include "platform/headless/headless_bundle.h"
#include "platform/posix/demo_game.h"
#include "platform/posix/game_location.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/xdg_player_files.h"
#include "platform/sdl/sdl_bundle.h"
#include "script/ini_file.h"

using namespace tsumugi;

namespace {

// --soundfont, else the game's "MIDI"/"SoundFont" setting (relative to the game folder).
std::string SoundFontSetting(const CommandLine& args, const GameLocation& game) {
  if (!args.soundFont.empty()) return args.soundFont;
  if (game.settingsFile.empty()) return {};
  PosixFileSystem files;
  // The folder is set before the load because both the settings file name and a relative SoundFont
  // value go through this file system object.
  files.SetWorkingDirectory(ByteString(game.folder.c_str()));
  IniFile ini;
  ini.Load(files, game.settingsFile);
  ByteString value = ini.Get("MIDI", "SoundFont", "", 259);
  // An unset value stays an empty string instead of being resolved against the game folder.
  return value.empty() ? std::string() : files.Resolve(value);
}

// The player's plug-in folder as a canonical path; an error when it is missing or lies inside
// the game folder, whose files are never run as native code.
bool PluginFolder(const CommandLine& args, const GameLocation& game, std::string& folder,
                  std::string& error) {
  std::error_code ec;
  std::filesystem::path absolute = std::filesystem::absolute(args.pluginFolder, ec);
  folder = ec ? std::string() : CanonicalHostPath(absolute.string());
  if (folder.empty() || !std::filesystem::is_directory(folder, ec)) {
    error = "the plug-in folder " + args.pluginFolder + " does not exist";
    return false;
  }
  if (IsWithinFolder(folder, CanonicalHostPath(game.folder))) {
    error = "the plug-in folder " + args.pluginFolder + " lies inside the game folder";
    return false;
  }
  return true;
}

// The bundle the command line asks for, started; null with a message in `error`.
std::unique_ptr<PlatformBundle> PickBundle(const CommandLine& args, const GameLocation& game,
                                           std::string& error) {
  HostOptions host;
  host.gameFolder = game.folder;
  if (args.logOn) host.logFile = args.logFile;
  host.logRefusedPaths = args.logOn;
  if (!args.pluginFolder.empty() && !PluginFolder(args, game, host.pluginFolder, error)) {
    return nullptr;
  }
  if (args.headless) {
    HeadlessOptions options;
    options.host = host;
    options.inputFile = args.inputFile;
    for (const auto& shot : args.snapshots) options.snapshots.push_back({shot.time, shot.file});
    options.answerYes = args.answerYes;
    options.recordFile = args.recordFile;
    options.midiLogFile = args.midiLogFile;
    options.audioLogFile = args.audioLogFile;
    auto bundle = std::make_unique<HeadlessBundle>(options);
    if (!bundle->Start(error)) return nullptr;
    return bundle;
  }
  SdlOptions options;
  options.host = host;
  // The scale is the window's size from its first frame, so the player's menu choice is read
  // here, before the engine; --scale still wins.
  XdgPlayerFiles playerFiles(game.folder);
  options.scale = StartScale(args.scale, &playerFiles);
  options.midiPort = args.midiPort;
  if (args.midiPort.empty()) options.soundFont = SoundFontSetting(args, game);
  options.recordFile = args.recordFile;
  auto bundle = std::make_unique<SdlBundle>(options);
  if (!bundle->Start(error)) return nullptr;
  return bundle;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine args;
  if (int status = AnswerCommandLine(argc, argv, args); status >= 0) return status;
  std::string error;

  GameLocation game;
  if (!LocateGame(args.game.empty() ? FindDemoGame() : args.game, game, error)) {
    std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    return 1;
  }
  std::unique_ptr<PlatformBundle> bundle = PickBundle(args, game, error);
  if (!bundle) {
    std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    return 1;
  }

  auto engine = std::make_unique<Engine>(bundle->Services());
  engine->gameFolder = ByteString(game.folder.c_str());
  engine->settings.settingsFile = game.settingsFile;
  engine->options.trace = args.trace;
  engine->options.speak = args.speak;
  engine->options.forceStyle = args.forceStyle;
  engine->options.hasUntil = args.hasUntil;
  engine->options.until = args.until;
  engine->debugLogOn = args.logOn;
  engine->options.hasSeed = bundle->Seed(engine->options.seed);
  if (!AddStartOptions(engine->options, bundle->StartEvents(), args.startOptions, error)) {
    std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    return 1;
  }

  int status = RunApplication(*engine);

  if (!args.dumpVarsFile.empty()) {
    std::ofstream out(args.dumpVarsFile, std::ios::binary);
    out << DumpVariables(engine->vars);
    if (!out) std::fprintf(stderr, "tsumugi: cannot write %s\n", args.dumpVarsFile.c_str());
  }
  // The players close their devices before the devices go.
  engine.reset();
  bundle->Finish();
  return status;
}
