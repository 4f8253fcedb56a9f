// tsumugi-tool: authoring commands for game folders. A new subcommand is one line in kCommands.
#include <cstdio>
#include <cstring>

#include "base/version.h"
#include "tool_commands.h"

namespace {

// One row serves both the dispatch in main and the usage text, so a command cannot be runnable yet
// unlisted.
struct Command {
  const char* name;
  const char* arguments;
  const char* summary;
  int (*run)(int argc, char** argv);
};

// Two rows may share a name when a command has two forms. Dispatch stops at the first match, so
// both `save` rows must name the same function, which tells the forms apart by its argument count.
constexpr Command kCommands[] = {
    {"compile", "[--force] GAME OUT", "lint, then compile the scenario into one program file",
     tsumugi::RunCompile},
    {"save", "dump FILE", "print the variables a save file holds", tsumugi::RunSaveCommand},
    {"save", "dump GAME NAME", "the same for the save that `.lod NAME` loads in GAME",
     tsumugi::RunSaveCommand},
    {"lint", "GAME", "check the game's scenario, media files and flow", tsumugi::RunLint},
    {"pack", "IN OUT.dpa", "pack any game file as the engine unpacks it", tsumugi::RunPack},
    {"unpack", "IN.dpa OUT", "write the contents of a packed file", tsumugi::RunUnpack},
    {"k16", "IN OUT", "convert K16 to PNG or PNG to K16, as the extensions say", tsumugi::RunK16},
};

void PrintUsage(std::FILE* to) {
  std::fprintf(to, "usage: tsumugi-tool COMMAND [ARGS]\n\ncommands:\n");
  for (const Command& command : kCommands) {
    // The widths fit the longest entry: "[--force] GAME OUT" is exactly 18 characters. A longer
    // one would push its summary out of line.
    std::fprintf(to, "  %-8s %-18s %s\n", command.name, command.arguments, command.summary);
  }
  std::fprintf(to,
               "\nGAME is a game folder or its settings .ini file.\n"
               "k16 refuses a PNG whose colours need more than 5 bits per channel unless\n"
               "--quantize is given, which keeps the top 5 bits as the engine shows PNGs.\n"
               "  --version  print the version and stop\n"
               "  --help     print this list and stop\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    PrintUsage(stderr);
    return 1;
  }
  // These words are tested before the table, so a row named "help" would never be reached.
  if (std::strcmp(argv[1], "help") == 0 || std::strcmp(argv[1], "--help") == 0 ||
      std::strcmp(argv[1], "-h") == 0) {
    PrintUsage(stdout);
    return 0;
  }
  if (std::strcmp(argv[1], "--version") == 0) {
    std::printf("%s\n", tsumugi::VersionLine("tsumugi-tool").c_str());
    return 0;
  }
  for (const Command& command : kCommands) {
    // Dropping the program name makes the command's own name argv[0]: `tsumugi-tool save dump
    // FILE` arrives with argc 3, as RunSaveCommand expects. Its result becomes the exit status
    // unchanged.
    if (std::strcmp(argv[1], command.name) == 0) return command.run(argc - 1, argv + 1);
  }
  std::fprintf(stderr, "tsumugi-tool: unknown command \"%s\"\n\n", argv[1]);
  PrintUsage(stderr);
  return 1;
}
