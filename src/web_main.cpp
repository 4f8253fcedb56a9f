// The browser build's entry. The page has put the game folder into the in-memory file system
// and calls main with its path (and the desktop program's options); the browser's animation
// frames then drive the main loop, one call of its turns a frame. `--virtual-clock` is the
// page's test mode: game time moves only as the engine waits, and the page may hold it.
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "app/dump_vars.h"
#include "app/main_loop.h"
#include "commands/engine.h"
#include "platform/posix/game_location.h"
#include "platform/web/web_bundle.h"

using namespace tsumugi;

namespace {

// Everything one played game holds, alive across the frames once main has returned.
struct Session {
  std::unique_ptr<WebBundle> bundle;
  std::unique_ptr<Engine> engine;
  MainLoopState loop;
};

}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> rest;
  bool virtualClock = false;
  for (int i = 0; i < argc; ++i) {
    if (i > 0 && std::strcmp(argv[i], "--virtual-clock") == 0) {
      virtualClock = true;
    } else {
      rest.push_back(argv[i]);
    }
  }
  CommandLine args;
  if (int status = AnswerCommandLine(static_cast<int>(rest.size()), rest.data(), args);
      status >= 0) {
    return status;
  }
  std::string error;
  GameLocation game;
  if (!LocateGame(args.game.empty() ? "/games/demo" : args.game, game, error)) {
    std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    return 1;
  }
  WebOptions options;
  options.gameFolder = game.folder;
  options.virtualClock = virtualClock;
  if (args.logOn) options.logFile = args.logFile;

  auto* session = new Session;
  session->bundle = std::make_unique<WebBundle>(options);
  WebBundle& bundle = *session->bundle;
  if (!bundle.Start(error)) {
    std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    bundle.ReportEnd(1);
    return 1;
  }
  session->engine = std::make_unique<Engine>(bundle.Services());
  Engine& engine = *session->engine;
  engine.gameFolder = ByteString(game.folder.c_str());
  engine.settings.settingsFile = game.settingsFile;
  engine.options.trace = args.trace;
  engine.options.forceStyle = args.forceStyle;
  engine.options.hasUntil = args.hasUntil;
  engine.options.until = args.until;
  engine.debugLogOn = args.logOn;
  engine.options.hasSeed = bundle.Seed(engine.options.seed);
  bundle.ExposeVariables([session] { return DumpVariables(session->engine->vars); });

  int status = 0;
  if (!StartApplication(engine, status, session->loop)) {
    bundle.ReportEnd(status);
    return status;
  }
  bundle.Animate([session] { return RunMainLoop(*session->engine, session->loop); },
                 [session] {
                   const int status = FinishApplication(*session->engine, session->loop);
                   session->bundle->Finish();
                   session->bundle->ReportEnd(status);
                 });
  return 0;
}
