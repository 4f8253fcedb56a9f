// tsumugi [options] [GAME]
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace tsumugi {

struct CommandLine {
  std::string game;        // a game folder or its settings .ini; empty: the demo game
  int32_t forceStyle = 0;  // 1 --window, 2 --fullscreen
  int32_t scale = 0;       // 0: the largest that fits
  bool logOn = false;
  std::string logFile;  // "-" for stderr
  bool headless = false;
  std::string inputFile;
  bool hasUntil = false;
  uint32_t until = 0;
  struct Snapshot {
    uint32_t time;
    std::string file;
  };
  std::vector<Snapshot> snapshots;
  std::string dumpVarsFile;
  std::string midiLogFile;
  std::string audioLogFile;
  bool answerYes = true;
  bool trace = false;
  bool speak = false;
  std::string recordFile;
  std::string soundFont;
  std::string midiPort;
  std::string pluginFolder;  // native picture plug-ins; empty: none are loaded
  bool showHelp = false;     // --help: print the usage on stdout and stop
  bool showVersion = false;  // --version: print the version on stdout and stop
  // --start, --set and --load as ("start" | "set" | "load", value), in command-line order.
  std::vector<std::pair<std::string, std::string>> startOptions;
};

// One option of the command line: what it sets, from its value when it takes one.
struct CommandLineOption {
  const char* name;
  bool takesValue;
  const char* needs;  // the message for a missing or bad value; none: "needs a value"
  bool (*apply)(CommandLine& out, const char* value);  // false: a bad value
};
// Every option the parser knows, and that the usage names.
std::span<const CommandLineOption> CommandLineOptions();

// False with a message in `error` for an unknown option or a bad value.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error);
const char* CommandLineUsage();
// What --help and --version ask for, or a bad command line: prints it and returns the exit
// status, or returns -1 when the game is to be played.
int AnswerCommandLine(int argc, const char* const* argv, CommandLine& out);

}  // namespace tsumugi
