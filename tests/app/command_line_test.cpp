// The command line as parsed.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

namespace tsumugi {
namespace {

// Puts a program name in front, as in a real argv, so the cases list only what a user types.
// `words` is taken by value, which leaves the case's own list unchanged.
bool Parse(std::vector<const char*> words, CommandLine& out, std::string& error) {
  words.insert(words.begin(), "tsumugi");
  return ParseCommandLine(static_cast<int>(words.size()), words.data(), out, error);
}

// The case with three words shows that the flag is noticed between other arguments; "game" alone
// shows that neither flag is set without being asked for.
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
    // A new object for each case, so a flag set by one cannot satisfy the next.
    CommandLine line;
    std::string error;
    ASSERT_TRUE(Parse(c.words, line, error)) << error;
    EXPECT_EQ(line.showHelp, c.help) << c.words[0];
    EXPECT_EQ(line.showVersion, c.version) << c.words[0];
  }
}

// Gives the options in one command line with mostly different values, so a value that lands in
// another option's field shows up as a mismatch.
TEST(CommandLine, EachOptionSetsItsOwnField) {
  const char* const words[] = {
      "tsumugi",    "--fullscreen", "--scale", "3",           "--log",   "-",
      "--headless", "--input",      "in",      "--until",     "70",      "--snapshot",
      "5:a.png",    "--dump-vars",  "vars",    "--midi-log",  "midi",    "--audio-log",
      "audio",      "--answer",     "no",      "--speak",     "--trace", "--record",
      "rec",        "--soundfont",  "sf",      "--start",     "s:l",     "--set",
      "n=1",        "--load",       "slot1",   "--midi-port", "port",    "--plugin-folder",
      "plugins",    "game"};
  CommandLine line;
  std::string error;
  ASSERT_TRUE(ParseCommandLine(static_cast<int>(std::size(words)), words, line, error)) << error;
  EXPECT_EQ(line.forceStyle, 2);
  EXPECT_EQ(line.scale, 3);
  EXPECT_TRUE(line.logOn);
  // A lone "-" is taken as the value of --log, not as an option.
  EXPECT_EQ(line.logFile, "-");
  EXPECT_TRUE(line.headless);
  EXPECT_EQ(line.inputFile, "in");
  EXPECT_TRUE(line.hasUntil);
  EXPECT_EQ(line.until, 70u);
  // Must be an ASSERT: with an empty list the indexing below would be out of bounds.
  ASSERT_EQ(line.snapshots.size(), 1u);
  EXPECT_EQ(line.snapshots[0].time, 5u);
  EXPECT_EQ(line.snapshots[0].file, "a.png");
  EXPECT_EQ(line.dumpVarsFile, "vars");
  EXPECT_EQ(line.midiLogFile, "midi");
  EXPECT_EQ(line.audioLogFile, "audio");
  EXPECT_FALSE(line.answerYes);
  EXPECT_TRUE(line.speak);
  EXPECT_TRUE(line.trace);
  EXPECT_EQ(line.recordFile, "rec");
  EXPECT_EQ(line.soundFont, "sf");
  using Start = std::pair<std::string, std::string>;
  // These three options share one list that keeps their order on the command line. Names lose
  // their dashes, and values stay whole: "n=1" is not split here.
  EXPECT_EQ(line.startOptions,
            (std::vector<Start>{{"start", "s:l"}, {"set", "n=1"}, {"load", "slot1"}}));
  EXPECT_EQ(line.midiPort, "port");
  EXPECT_EQ(line.pluginFolder, "plugins");
  EXPECT_EQ(line.game, "game");
}

// Covers values out of range, missing, malformed or not among the choices, then an unknown option
// and a second game. "5:" has a time but no file name. A missing value gets the option's own
// message for --scale but the general one for --input.
TEST(CommandLine, BadCommandLinesSayWhy) {
  struct Case {
    std::vector<const char*> words;
    const char* error;
  } cases[] = {
      {{"--scale", "17"}, "--scale needs a number from 1 to 16"},
      {{"--scale"}, "--scale needs a number from 1 to 16"},
      {{"--until", "-1"}, "--until needs milliseconds"},
      {{"--snapshot", "5:"}, "--snapshot needs MS:FILE.png"},
      {{"--answer", "maybe"}, "--answer needs yes or no"},
      {{"--input"}, "--input needs a value"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"one", "two"}, "only one GAME may be given"},
  };
  for (const Case& c : cases) {
    CommandLine line;
    std::string error;
    EXPECT_FALSE(Parse(c.words, line, error)) << c.error;
    // Compares the whole text, so rewording a message in the parser means changing it here too.
    EXPECT_EQ(error, c.error);
  }
}

// Walks the parser's own option table, so an option added there without a mention in the usage
// text fails here with no change to the test.
TEST(CommandLine, UsageNamesEveryOption) {
  const std::string usage = CommandLineUsage();
  for (const CommandLineOption& option : CommandLineOptions()) {
    EXPECT_NE(usage.find(option.name), std::string::npos) << option.name;
  }
}

}  // namespace
}  // namespace tsumugi
