// The program as a user starts it: what it answers without playing, the one line it prints for
// each start-up failure, and its refusal to run without a display.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/run_program.h"

namespace tsumugi {
namespace {

std::string Engine() {
  const char* engine = std::getenv("TSUMUGI_BINARY");
  return engine ? engine : "";
}

struct Case {
  std::string arguments;
  int status;
  std::string out;  // what stdout begins with ("" for nothing)
  std::string err;  // what stderr begins with ("" for nothing)
};

void ExpectRun(const std::string& prefix, const Case& c) {
  ProgramResult result = RunProgram(prefix + Engine() + " " + c.arguments);
  EXPECT_EQ(result.status, c.status) << c.arguments << "\n" << result.err;
  if (c.out.empty()) {
    EXPECT_EQ(result.out, "") << c.arguments;
  } else {
    EXPECT_EQ(result.out.rfind(c.out, 0), 0u) << c.arguments << ": " << result.out;
  }
  if (c.err.empty()) {
    EXPECT_EQ(result.err, "") << c.arguments;
  } else {
    EXPECT_EQ(result.err.rfind(c.err, 0), 0u) << c.arguments << ": " << result.err;
  }
}

TEST(ProgramStart, AnswersWithoutPlaying) {
  ASSERT_FALSE(Engine().empty());
  const Case cases[] = {
      {"--version", 0, "tsumugi 0.", ""},
      {"--help", 0, "usage: tsumugi", ""},
      {"--no-such-option", 1, "", "tsumugi: unknown option --no-such-option\nusage:"},
  };
  for (const Case& c : cases) ExpectRun("", c);
}

// Failures before a game folder is found; those of a folder that holds no game are game tests
// (tests/games/not_a_game and its neighbours).
TEST(ProgramStart, EachFailureNamesThePath) {
  ASSERT_FALSE(Engine().empty());
  const std::string source = TSUMUGI_SOURCE_DIR;
  const Case cases[] = {
      {"--headless /no/such/game", 1, "",
       "tsumugi: no such game folder or settings file: /no/such/game\n"},
      {"--headless " + source + "/README.md", 1, "",
       "tsumugi: not a game folder or a settings .ini file: " + source + "/README.md\n"},
  };
  for (const Case& c : cases) ExpectRun("", c);
}

// Without a display the engine stops at once with one line, instead of playing unseen.
TEST(ProgramStart, NoDisplayIsOneLineAndStatusOne) {
  ASSERT_FALSE(Engine().empty());
  const std::string demo = std::string(TSUMUGI_SOURCE_DIR) + "/games/demo";
  const std::string unset = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ";
  for (const std::string& prefix : {unset, unset + "DISPLAY=/no/such/x/server "}) {
    ProgramResult result = RunProgram(prefix + "timeout 20 " + Engine() + " " + demo);
    EXPECT_EQ(result.status, 1) << prefix << result.err;
    // The engine's own line names the way out; a display library may speak around it (and,
    // under the leak checker, report what it keeps at exit).
    const size_t start = result.err.rfind("tsumugi: ");
    ASSERT_NE(start, std::string::npos) << result.err;
    const std::string line = result.err.substr(start, result.err.find('\n', start) - start);
    EXPECT_TRUE(line.rfind("tsumugi: no display", 0) == 0 ||
                line.rfind("tsumugi: cannot open the display", 0) == 0)
        << result.err;
    EXPECT_NE(line.find("--headless"), std::string::npos) << result.err;
    EXPECT_EQ(result.err.find("tsumugi: "), start) << "more than one line: " << result.err;
  }
}

}  // namespace
}  // namespace tsumugi
