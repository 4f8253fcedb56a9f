/*
 * Turns the program's arguments into a CommandLine, driven by one table of options.
 * ParseCommandLine looks each argument up in the table, fetches a value if the row asks for one
 * and lets the row's function check and store it; an argument that is no option becomes the game.
 * AnswerCommandLine wraps this for the program's entry, printing errors, help or version and
 * telling the caller whether to go on.
 */
#include "app/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/version.h"

namespace tsumugi {

namespace {

// Accepts a decimal number up to 4294967295 and leaves `out` alone on failure. Empty text is
// refused first, as strtoull would read it as 0; "12a" fails because `end` stops at the "a". A
// leading minus needs its own test, since strtoull negates such a number instead of refusing it.
bool ParseUnsigned(const char* text, uint32_t& out) {
  if (!text || !*text) return false;
  char* end = nullptr;
  unsigned long long v = std::strtoull(text, &end, 10);
  if (*end || v > UINT32_MAX || text[0] == '-') return false;
  out = static_cast<uint32_t>(v);
  return true;
}

// A flag, or an option that keeps its value as it is.
template <auto member, auto value = true>
bool Set(CommandLine& out, const char*) {
  // Member and value are template arguments, so each use is a plain function that fits the table.
  // When options share a member the last one wins: `--window --fullscreen` leaves `forceStyle` at
  // 2.
  out.*member = value;
  return true;
}
template <auto member>
bool Keep(CommandLine& out, const char* v) {
  // `v` is never null here, as ParseCommandLine refuses a missing value first. An empty value is
  // accepted.
  out.*member = v;
  return true;
}
template <const char* kind>
bool AddStart(CommandLine& out, const char* v) {
  // The three kinds share one list, which keeps their order on the command line.
  out.startOptions.emplace_back(kind, v);
  return true;
}

// Named arrays because a string literal can't be a template argument.
constexpr char kStart[] = "start", kSet[] = "set", kLoad[] = "load";

// Each row holds the name, whether a value follows, the error text for a refused value and the
// function that stores it. A null error text gives "NAME needs a value".
constexpr CommandLineOption kOptions[] = {
    {"--window", false, nullptr, Set<&CommandLine::forceStyle, 1>},
    {"--fullscreen", false, nullptr, Set<&CommandLine::forceStyle, 2>},
    {"--scale", true, "--scale needs a number from 1 to 16",
     [](CommandLine& out, const char* v) {
       uint32_t n;
       if (!ParseUnsigned(v, n) || n < 1 || n > 16) return false;
       out.scale = static_cast<int32_t>(n);
       return true;
     }},
    {"--log", true, nullptr,
     [](CommandLine& out, const char* v) {
       out.logOn = true;
       out.logFile = v;
       return true;
     }},
    {"--headless", false, nullptr, Set<&CommandLine::headless>},
    {"--input", true, nullptr, Keep<&CommandLine::inputFile>},
    {"--until", true, "--until needs milliseconds",
     [](CommandLine& out, const char* v) {
       // The separate flag keeps `--until 0` distinct from no limit at all.
       if (!ParseUnsigned(v, out.until)) return false;
       out.hasUntil = true;
       return true;
     }},
    {"--snapshot", true, "--snapshot needs MS:FILE.png",
     [](CommandLine& out, const char* v) {
       // Split at the first colon, so the file name may hold more of them: "500:C:\a.png" gives
       // time 500 and file "C:\a.png". "500:" and ":a.png" are refused. The option may be
       // repeated, each use adding a snapshot.
       const char* colon = std::strchr(v, ':');
       uint32_t time;
       if (!colon || !ParseUnsigned(std::string(v, colon).c_str(), time) || !colon[1]) {
         return false;
       }
       out.snapshots.push_back({time, colon + 1});
       return true;
     }},
    {"--dump-vars", true, nullptr, Keep<&CommandLine::dumpVarsFile>},
    {"--midi-log", true, nullptr, Keep<&CommandLine::midiLogFile>},
    {"--audio-log", true, nullptr, Keep<&CommandLine::audioLogFile>},
    {"--answer", true, "--answer needs yes or no",
     [](CommandLine& out, const char* v) {
       if (std::strcmp(v, "yes") != 0 && std::strcmp(v, "no") != 0) return false;
       out.answerYes = std::strcmp(v, "yes") == 0;
       return true;
     }},
    {"--speak", false, nullptr, Set<&CommandLine::speak>},
    {"--trace", false, nullptr, Set<&CommandLine::trace>},
    {"--record", true, nullptr, Keep<&CommandLine::recordFile>},
    {"--soundfont", true, nullptr, Keep<&CommandLine::soundFont>},
    {"--start", true, nullptr, AddStart<kStart>},
    {"--set", true, nullptr, AddStart<kSet>},
    {"--load", true, nullptr, AddStart<kLoad>},
    {"--midi-port", true, nullptr, Keep<&CommandLine::midiPort>},
    {"--plugin-folder", true, nullptr, Keep<&CommandLine::pluginFolder>},
    {"--help", false, nullptr, Set<&CommandLine::showHelp>},
    {"-h", false, nullptr, Set<&CommandLine::showHelp>},
    {"--version", false, nullptr, Set<&CommandLine::showVersion>},
};

}  // namespace

std::span<const CommandLineOption> CommandLineOptions() { return kOptions; }

const char* CommandLineUsage() {
  // Written by hand, not built from `kOptions`: a new row there needs its line here too.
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

// On failure `error` is set, and `out` keeps whatever earlier arguments stored.
bool ParseCommandLine(int argc, const char* const* argv, CommandLine& out, std::string& error) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const CommandLineOption* option = nullptr;
    for (const CommandLineOption& o : CommandLineOptions()) {
      // Whole names are compared, so "--scale=2" is an unknown option; the value must be the next
      // argument.
      if (arg == o.name) option = &o;
    }
    if (option) {
      const char* value = nullptr;
      // The next argument is taken whatever it looks like: in `--log --trace`, "--trace" becomes
      // the log file.
      if (option->takesValue && i + 1 < argc) value = argv[++i];
      // The missing value is tested before `apply`, so the row functions can use theirs unchecked.
      // `--scale 20` fails in `apply` and reports the row's own text, while `--log` as the last
      // argument reports "--log needs a value".
      if ((option->takesValue && !value) || !option->apply(out, value)) {
        error = option->needs ? option->needs : arg + " needs a value";
        return false;
      }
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

// Returns the exit code when the program should stop, 0 or 1, and -1 when it should go on. Help
// and version are answered only after the whole line has parsed, so a wrong option beside `--help`
// is still an error; with both given, help wins.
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
