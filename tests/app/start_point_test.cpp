// Starting the demo somewhere else: --start at a label, --set and --load before the game starts,
// and a recorded session that replays from the same start. The engine binary runs headless on a
// copy of the demo.
#include "app/start_point.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "base/byte_buffer.h"
#include "vars/save_file.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

class DemoCopy : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tsumugi_start_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    work_ = pattern;
    fs::copy(fs::path(TSUMUGI_SOURCE_DIR) / "games" / "demo", work_ / "demo",
             fs::copy_options::recursive);
    const char* binary = std::getenv("TSUMUGI_BINARY");
    ASSERT_NE(binary, nullptr);
    binary_ = binary;
  }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(work_, ignored);
  }

  struct Outcome {
    int status = -1;  // the engine's exit status, as the shell that ran it passed it on
    std::string out;  // the variables it left, or its stderr when it failed
  };
  // Runs the engine headless for `until` ms with the options.
  Outcome Run(const std::string& options, uint32_t until = 5000) {
    fs::path vars = work_ / "vars";
    fs::remove(vars);
    std::string command = "cd '" + work_.string() + "' && '" + binary_ + "' --headless --until " +
                          std::to_string(until) + " --dump-vars vars " + options +
                          " demo >out 2>err";
    const int wait = std::system(command.c_str());
    Outcome outcome;
    if (WIFEXITED(wait)) outcome.status = WEXITSTATUS(wait);
    outcome.out = ReadText(work_ / (outcome.status == 0 ? "vars" : "err"));
    return outcome;
  }
  // The variables of a run that has to succeed.
  std::string Play(const std::string& options) {
    Outcome outcome = Run(options);
    EXPECT_EQ(outcome.status, 0) << options << ": " << outcome.out;
    return outcome.out;
  }
  // A run that has to be refused: the exit status says so.
  void ExpectRefused(const std::string& options) { EXPECT_EQ(Run(options).status, 1) << options; }
  // The value line of one variable in a dump.
  static std::string Line(const std::string& dump, const std::string& name) {
    for (const char* kind : {"int ", "str "}) {
      size_t at = dump.find(kind + name + " ");
      if (at != std::string::npos) return dump.substr(at, dump.find('\n', at) - at);
    }
    return "<none in " + dump + ">";
  }

  fs::path work_;
  std::string binary_;
};

TEST_F(DemoCopy, StartAtALabelSkipsWhatComesBefore) {
  std::string normal = Play("");
  EXPECT_EQ(Line(normal, "visits"), "int visits 1");
  std::string fromCount = Play("--start start:count");
  EXPECT_EQ(Line(fromCount, "visits"), "int visits 0");  // the line before :count never ran
  EXPECT_EQ(Line(fromCount, "total"), "int total 60");
  // A path with "/" and the extension names the same file.
  EXPECT_EQ(Play("--start start.txt:count"), fromCount);
  ExpectRefused("--start start:nowhere");
}

TEST_F(DemoCopy, SetAndLoadComeAfterTheConfigurationScript) {
  std::string set = Play("--start start:count --set visits=41 --set 'hero=ゆき 紬'");
  EXPECT_EQ(Line(set, "visits"), "int visits 41");
  EXPECT_EQ(Line(set, "hero"), "str hero ゆき 紬");

  VariableStore store;
  store.DeclareInt(ByteString("visits"));
  store.SetInt(ByteString("visits"), 7);
  ByteBuffer image;
  ASSERT_TRUE(BuildSaveImage(store, image));
  fs::create_directories(work_ / "demo" / "save");
  std::ofstream(work_ / "demo" / "save" / "slot9.sav", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  EXPECT_EQ(Line(Play("--start start:count --load slot9"), "visits"), "int visits 7");
  // A --set goes over the loaded value.
  EXPECT_EQ(Line(Play("--start start:count --load slot9 --set visits=8"), "visits"),
            "int visits 8");

  for (const char* bad : {"--set nothing=1", "--set visits=x", "--load missing", "--set =1"}) {
    ExpectRefused(bad);
  }
}

TEST_F(DemoCopy, RecordedSessionReplaysFromTheSameStart) {
  std::string recorded = Play("--start start:count --set visits=41 --record rec.txt");
  std::string script = ReadText(work_ / "rec.txt");
  EXPECT_NE(script.find("\n0 start start:count\n0 set visits=41\n"), std::string::npos) << script;
  EXPECT_EQ(Play("--input rec.txt"), recorded);
}

TEST(StartPoint, OptionsBecomeScriptLines) {
  RunOptions options;
  std::string error;
  ASSERT_TRUE(AddStartOptions(options, {{"start", "a"}, {"set", "n=1"}},
                              {{"start", "chapter/one:top"}, {"load", "slot1"}, {"set", "s=x=y"}},
                              error));
  EXPECT_EQ(StartLines(options), (std::vector<std::string>{"start chapter/one:top", "load slot1",
                                                           "set n=1", "set s=x=y"}));
  EXPECT_FALSE(AddStartOption(options, "set", "novalue", error));
  EXPECT_EQ(error, "--set needs NAME=VALUE");
}

}  // namespace
}  // namespace tsumugi
