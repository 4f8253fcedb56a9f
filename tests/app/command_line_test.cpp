// The command line as parsed.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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
        "--snapshot", "--dump-vars", "--midi-log", "--audio-log", "--answer", "--trace", "--speak",
        "--record", "--start", "--set", "--load", "--soundfont", "--midi-port", "--plugin-folder",
        "--version", "--help"}) {
    EXPECT_NE(usage.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace tsumugi
