#include "app/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/version.h"

namespace tsumugi {

namespace {

bool ParseUnsigned(const char* text, uint32_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (*end || v > UINT32_MAX || text[0] == '-') return false;
  out = static_cast<uint32_t>(v);
  return true;
}

}  // namespace

const char* CommandLineUsage() {
  return "usage: tsumugi [options] [GAME]      GAME: a game folder or its settings .ini\n"
         "  --window | --fullscreen     override the settings' display style\n"
         "  --scale N                   window size N x 640 x 480\n"
         "  --log FILE|-                turn the diagnostic log on\n"
         "  --headless                  no window, no sound device, virtual clock\n"
         "  --input FILE                scripted input\n"
         "  --until MS                  stop after MS ms of game time\n"
         "  --snapshot MS:FILE.png      write the window image at game time MS\n"
         "  --dump-vars FILE            write every variable at exit\n"
         "  --midi-log FILE, --audio-log FILE\n"
         "  --answer yes|no             headless answer to a yes/no box\n"
         "  --trace                     print each executed line\n"
         "  --speak                     read each page aloud (speech-dispatcher)\n"
         "  --record FILE               write the session's input as an --input script\n"
         "  --start FILE[:LABEL]        start there instead of at the file start\n"
         "  --set NAME=VALUE            set a declared variable before the game starts\n"
         "  --load SAVE                 load a save's variables before the game starts\n"
         "  --soundfont FILE            General MIDI SoundFont for the synthesizer\n"
         "  --midi-port PORT            send MIDI to an ALSA sequencer port instead\n"
         "  --plugin-folder DIR         load native picture plug-ins (*.spi) from DIR, which\n"
         "                              must lie outside the game folder\n"
         "  --version                   print the version and stop\n"
         "  --help, -h                  print this list and stop\n"
         "Without GAME the demo game is played.\n";
}

bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char*& v) {
      if (i + 1 >= argc) {
        error = arg + " needs a value";
        return false;
      }
      v = argv[++i];
      return true;
    };
    const char* v = nullptr;
    if (arg == "--window") {
      out.forceStyle = 1;
    } else if (arg == "--fullscreen") {
      out.forceStyle = 2;
    } else if (arg == "--scale") {
      uint32_t n;
      if (!value(v) || !ParseUnsigned(v, n) || n < 1 || n > 16) {
        error = "--scale needs a number from 1 to 16";
        return false;
      }
      out.scale = static_cast<int32_t>(n);
    } else if (arg == "--log") {
      if (!value(v)) return false;
      out.logOn = true;
      out.logFile = v;
    } else if (arg == "--headless") {
      out.headless = true;
    } else if (arg == "--input") {
      if (!value(v)) return false;
      out.inputFile = v;
    } else if (arg == "--until") {
      if (!value(v) || !ParseUnsigned(v, out.until)) {
        error = "--until needs milliseconds";
        return false;
      }
      out.hasUntil = true;
    } else if (arg == "--snapshot") {
      if (!value(v)) return false;
      const char* colon = std::strchr(v, ':');
      uint32_t time;
      if (!colon || !ParseUnsigned(std::string(v, colon).c_str(), time) || !colon[1]) {
        error = "--snapshot needs MS:FILE.png";
        return false;
      }
      out.snapshots.push_back({time, colon + 1});
    } else if (arg == "--dump-vars") {
      if (!value(v)) return false;
      out.dumpVarsFile = v;
    } else if (arg == "--midi-log") {
      if (!value(v)) return false;
      out.midiLogFile = v;
    } else if (arg == "--audio-log") {
      if (!value(v)) return false;
      out.audioLogFile = v;
    } else if (arg == "--answer") {
      if (!value(v)) return false;
      if (std::strcmp(v, "yes") != 0 && std::strcmp(v, "no") != 0) {
        error = "--answer needs yes or no";
        return false;
      }
      out.answerYes = std::strcmp(v, "yes") == 0;
    } else if (arg == "--speak") {
      out.speak = true;
    } else if (arg == "--trace") {
      out.trace = true;
    } else if (arg == "--record") {
      if (!value(v)) return false;
      out.recordFile = v;
    } else if (arg == "--soundfont") {
      if (!value(v)) return false;
      out.soundFont = v;
    } else if (arg == "--start" || arg == "--set" || arg == "--load") {
      if (!value(v)) return false;
      out.startOptions.emplace_back(arg.substr(2), v);
    } else if (arg == "--midi-port") {
      if (!value(v)) return false;
      out.midiPort = v;
    } else if (arg == "--plugin-folder") {
      if (!value(v)) return false;
      out.pluginFolder = v;
    } else if (arg == "--help" || arg == "-h") {
      out.showHelp = true;
    } else if (arg == "--version") {
      out.showVersion = true;
    } else if (!arg.empty() && arg[0] == '-') {
      error = "unknown option " + arg;
      return false;
    } else if (out.game.empty()) {
      out.game = arg;
    } else {
      error = "only one GAME may be given";
      return false;
    }
  }
  return true;
}

int AnswerCommandLine(int argc, const char* const* argv, CommandLine& out) {
  std::string error;
  if (!ParseCommandLine(argc, argv, out, error)) {
    std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    std::fputs(CommandLineUsage(), stderr);
    return 1;
  }
  if (out.showHelp) {
    std::fputs(CommandLineUsage(), stdout);
    return 0;
  }
  if (out.showVersion) {
    std::printf("%s\n", VersionLine("tsumugi").c_str());
    return 0;
  }
  return -1;
}

}  // namespace tsumugi
