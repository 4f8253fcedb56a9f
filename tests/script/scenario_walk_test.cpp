// The scenario folder walked on the real file system: links back into a folder already walked
// and links out of the game folder end the walk instead of running it forever or outside.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/posix/game_files.h"
#include "platform/posix/posix_file_system.h"
#include "script/scenario_program.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

TEST(ScenarioWalk, LinksIntoWalkedFoldersAndOutOfTheGameAreNotFollowed) {
  std::string pattern = (fs::temp_directory_path() / "tsumugi_walk_XXXXXX").string();
  ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern, game = root / "game", data = game / "data";
  fs::create_directories(data / "sub");
  fs::create_directories(root / "outside");
  std::ofstream(data / "start.txt") << ".end\r\n";
  std::ofstream(data / "sub" / "more.txt") << ".end\r\n";
  std::ofstream(root / "outside" / "stolen.txt") << ".end\r\n";
  // Two links to the folder itself branch at every level: followed, the walk never ends.
  fs::create_directory_symlink(".", data / "a");
  fs::create_directory_symlink(".", data / "b");
  fs::create_directory_symlink("..", data / "sub" / "up");
  fs::create_directory_symlink(root / "outside", data / "out");

  // The game folder alone, and as the engine sees it (with the home folder for saves).
  PosixFileSystem files;
  ASSERT_TRUE(files.SetWorkingDirectory(ByteString(game.string())));
  GameFiles gameFiles(game.string());
  for (FileSystem* walked : {static_cast<FileSystem*>(&files), &gameFiles.Files()}) {
    ScenarioProgram program;
    program.CompileFolder(*walked, ByteString("data"), ByteString(".txt"));
    std::vector<std::string> keys;
    for (const auto& [name, entry] : program.Labels()) keys.emplace_back(name.c_str());
    EXPECT_EQ(keys, (std::vector<std::string>{"start", "sub\\more"}));
  }
  fs::remove_all(root);
}

}  // namespace
}  // namespace tsumugi
