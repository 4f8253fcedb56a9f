// Command line -> backend -> engine. The only place that chooses between the real window and
// the headless test backend.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/capp.h"
#include "app/command_line.h"
#include "app/dump_vars.h"
#include "app/engine.h"
#include "app/game_folder.h"
#include "platform/common/stream_log_sink.h"
#include "platform/headless/headless_platform.h"
#include "platform/posix/posix_file_system.h"
#include "platform/sdl/sdl_platform.h"

namespace fs = std::filesystem;
using namespace tsumugi;

namespace {

std::string DemoGameFolder() {
#ifdef TSUMUGI_DEMO_DIR
  if (fs::is_directory(TSUMUGI_DEMO_DIR)) return TSUMUGI_DEMO_DIR;
#endif
  return "games/demo";
}

// The game folder (absolute) and its settings file name from GAME.
bool ResolveGame(const std::string& game, PosixFileSystem& files, std::string& folder,
                 ByteString& settings) {
  std::error_code ec;
  fs::path path = fs::absolute(game.empty() ? DemoGameFolder() : game, ec);
  if (ec || !fs::exists(path, ec)) return false;
  if (fs::is_directory(path, ec)) {
    folder = fs::canonical(path, ec).string();
    settings = FindSettingsFile(files, ByteString(folder.c_str()));
  } else {
    folder = fs::canonical(path, ec).parent_path().string();
    settings = ByteString(path.filename().string().c_str());
  }
  return !ec;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine args;
  std::string error;
  if (!ParseCommandLine(argc, argv, args, error)) {
    if (!error.empty()) std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    std::fputs(CommandLineUsage(), stderr);
    return error.empty() ? 0 : 1;
  }

  PosixFileSystem files;
  std::string folder;
  ByteString settingsFile;
  if (!ResolveGame(args.game, files, folder, settingsFile)) {
    std::fprintf(stderr, "tsumugi: no game at %s\n",
                 args.game.empty() ? DemoGameFolder().c_str() : args.game.c_str());
    return 1;
  }

  StreamLogSink log(args.logOn ? args.logFile : "-");
  StreamLogSink traceSink("-");
  Platform platform;
  platform.files = &files;
  platform.log = &log;
  platform.trace = &traceSink;

  std::unique_ptr<HeadlessPlatform> headless;
  std::unique_ptr<SdlPlatform> sdl;
  if (args.headless) {
    headless = std::make_unique<HeadlessPlatform>();
    if (!args.inputFile.empty() && !headless->LoadInputScript(args.inputFile, error)) {
      std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
      return 1;
    }
    for (const auto& shot : args.snapshots) headless->AddSnapshot(shot.time, shot.file);
    headless->SetAnswer(args.answerYes);
    platform.clock = headless.get();
    platform.dialogs = headless.get();
    platform.video = headless.get();
    platform.events = headless.get();
    platform.pointer = headless.get();
  } else {
    sdl = std::make_unique<SdlPlatform>(args.scale);
    if (!sdl->Init(error)) {
      std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
      return 1;
    }
    platform.clock = sdl.get();
    platform.dialogs = sdl.get();
    platform.video = sdl.get();
    platform.events = sdl.get();
    platform.pointer = sdl.get();
  }

  auto engine = std::make_unique<Engine>(platform);
  engine->gameFolder = ByteString(folder.c_str());
  engine->settings.settingsFile = settingsFile;
  engine->options.trace = args.trace;
  engine->options.forceStyle = args.forceStyle;
  engine->options.hasUntil = args.hasUntil;
  engine->options.until = args.until;
  engine->debugLogOn = args.logOn;
  if (headless && headless->HasSeed()) {
    engine->options.hasSeed = true;
    engine->options.seed = headless->Seed();
  }

  int status = RunApplication(*engine);

  if (!args.dumpVarsFile.empty()) {
    std::ofstream out(args.dumpVarsFile, std::ios::binary);
    out << DumpVariables(engine->vars);
    if (!out) std::fprintf(stderr, "tsumugi: cannot write %s\n", args.dumpVarsFile.c_str());
  }
  if (headless) headless->Finish();
  return status;
}
