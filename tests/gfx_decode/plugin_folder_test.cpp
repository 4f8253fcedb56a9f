// The engine itself, run on a game folder that ships a plug-in: it loads plug-ins only from the
// player's --plugin-folder, never from the folder the game's [SPI] Path names.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

// Builds a game folder whose plug-in lies in game/spi, the folder game.ini names, and puts an
// identical copy in a player folder outside the game. Since both copies are the same file, a
// different outcome can only come from where the engine was told to look.
class PluginFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* binary = std::getenv("TSUMUGI_BINARY");
    if (!binary) GTEST_SKIP() << "TSUMUGI_BINARY is not set";
    binary_ = binary;
    // The process id keeps test processes that run at the same time out of each other's folders.
    root_ = fs::temp_directory_path() / ("tsumugi-plugin-folder-" + std::to_string(::getpid()));
    game_ = root_ / "game";
    fs::create_directories(game_ / "data");
    fs::create_directories(game_ / "spi");
    fs::create_directories(root_ / "player");
    fs::copy_file(fs::path(TSUMUGI_TEST_PLUGIN_DIR) / "tiny.spi", game_ / "spi" / "tiny.spi");
    fs::copy_file(fs::path(TSUMUGI_TEST_PLUGIN_DIR) / "tiny.spi", root_ / "player" / "tiny.spi");
    std::ofstream(game_ / "game.ini", std::ios::binary) << "[SPI]\r\nPath=spi\r\n";
    std::ofstream(game_ / "data" / "start.txt", std::ios::binary) << ".pic screen pic.tsp\r\n";
    // A 1 x 1 picture only the plug-in reads.
    std::ofstream(game_ / "data" / "pic.tsp", std::ios::binary)
        << std::string("TSPI\x01\x00\x01\x00\x18\xff\x00\x00", 12);
  }
  void TearDown() override {
    // TearDown also runs after a skip in SetUp, and then root_ is still empty and there is nothing
    // to remove.
    if (!root_.empty()) fs::remove_all(root_);
  }

  // Runs the game headless with `options`; stderr in `errors`, whether the plug-in was loaded.
  bool Run(const std::string& options, std::string& errors, int& status) {
    // The tests take this file as the sign that the plug-in was loaded. It is removed first
    // because one test calls Run several times, and a leftover would count as a load.
    fs::path marker = root_ / "loaded";
    fs::remove(marker);
    // The options go in unquoted so that they can hold several words; callers quote the paths
    // inside them.
    std::string command = "TSUMUGI_PLUGIN_MARKER='" + marker.string() + "' '" + binary_ +
                          "' --headless --until 100 " + options + " '" + game_.string() + "' 2>'" +
                          (root_ / "stderr").string() + "'";
    // This is the raw result of std::system, not a plain exit code, so the tests only compare it
    // with 0.
    status = std::system(command.c_str());
    std::ifstream in(root_ / "stderr");
    std::stringstream text;
    text << in.rdbuf();
    errors = text.str();
    return fs::exists(marker);
  }

  std::string binary_;
  fs::path root_, game_;
};

TEST_F(PluginFolder, APluginInTheGameFolderIsNeverLoaded) {
  std::string errors;
  int status = 0;
  EXPECT_FALSE(Run("", errors, status)) << "the game's plug-in ran";
  EXPECT_EQ(status, 0);
  EXPECT_NE(errors.find("script error: FILE start LINE 1"), std::string::npos) << errors;
}

TEST_F(PluginFolder, ThePlayersFolderDecodesThePicture) {
  std::string errors;
  int status = 0;
  EXPECT_TRUE(Run("--plugin-folder '" + (root_ / "player").string() + "'", errors, status));
  EXPECT_EQ(status, 0);
  EXPECT_EQ(errors, "");
}

TEST_F(PluginFolder, AFolderInsideTheGameIsRefusedAtStartUp) {
  std::string errors;
  int status = 0;
  // The refusal covers a folder below the game, the game folder itself and a folder that was never
  // created.
  for (const fs::path& folder : {game_ / "spi", game_, root_ / "nowhere"}) {
    EXPECT_FALSE(Run("--plugin-folder '" + folder.string() + "'", errors, status)) << folder;
    EXPECT_NE(status, 0) << folder;
    EXPECT_NE(errors.find("plug-in folder"), std::string::npos) << errors;
  }
}

}  // namespace
}  // namespace tsumugi
