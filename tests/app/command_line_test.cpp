// The command line: options parsed, and what the program itself answers to --help, --version
// and a bad option.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace tsumugi {
namespace {

bool Parse(std::vector<const char*> words, CommandLine& out, std::string& error) {
  words.insert(words.begin(), "tsumugi");
  return ParseCommandLine(static_cast<int>(words.size()), words.data(), out, error);
}

TEST(CommandLine, InformationalOptionsAreFlags) {
  struct Case {
    std::vector<const char*> words;
    bool help, version;
  } cases[] = {
      {{"--help"}, true, false},    {{"-h"}, true, false},
      {{"--version"}, false, true}, {{"--headless", "--version", "game"}, false, true},
      {{"game"}, false, false},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse(c.words, line, error)) << error;
    EXPECT_EQ(line.showHelp, c.help) << c.words[0];
    EXPECT_EQ(line.showVersion, c.version) << c.words[0];
  }
}

TEST(CommandLine, UsageNamesEveryOption) {
  const std::string usage = CommandLineUsage();
  for (const char* option :
       {"--window", "--fullscreen", "--scale", "--log", "--headless", "--input", "--until",
        "--snapshot", "--dump-vars", "--midi-log", "--audio-log", "--answer", "--trace", "--record",
        "--soundfont", "--midi-port", "--version", "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

TEST(CommandLine, ProgramAnswersWithoutPlaying) {
  const char* engine = std::getenv("TSUMUGI_BINARY");
  ASSERT_NE(engine, nullptr);
  struct Case {
    const char* arguments;
    int status;
    const char* stdoutStart;  // what stdout begins with, or null for nothing on stdout
    const char* stderrStart;
  } cases[] = {
      {"--version", 0, "tsumugi 0.", nullptr},
      {"--help", 0, "usage: tsumugi", nullptr},
      {"--no-such-option", 1, nullptr, "tsumugi: unknown option --no-such-option\nusage:"},
  };
  for (const Case& c : cases) {
    ProgramResult result = RunProgram(std::string(engine) + " " + c.arguments);
    EXPECT_EQ(result.status, c.status) << c.arguments;
    if (c.stdoutStart) {
      EXPECT_EQ(result.out.rfind(c.stdoutStart, 0), 0u) << c.arguments << ": " << result.out;
    } else {
      EXPECT_EQ(result.out, "") << c.arguments;
    }
    if (c.stderrStart) {
      EXPECT_EQ(result.err.rfind(c.stderrStart, 0), 0u) << c.arguments << ": " << result.err;
    } else {
      EXPECT_EQ(result.err, "") << c.arguments;
    }
  }
}

}  // namespace
}  // namespace tsumugi
