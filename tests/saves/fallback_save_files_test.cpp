// Saves of a game whose folder cannot be written: where they go and where they are read from,
// over two in-memory file systems, then on disk through the home folder's naming.
#include "platform/common/fallback_save_files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/posix/game_files.h"
#include "saves/save_helpers.h"
#include "support/memory_file_system.h"
#include "vars/save_file.h"

namespace tsumugi {
namespace {

using testing::MemoryFileSystem;

const ByteString kSave("data\\slot1.sav");

ByteString SaveImageOf(const IntValues& ints) {
  ByteBuffer image;
  EXPECT_TRUE(BuildSaveImage(MakeStore(ints, {}), image));
  return ByteString(reinterpret_cast<const char*>(image.data()), image.size());
}

TEST(FallbackSaveFiles, WritesAndReadsFollowTheRule) {
  struct Case {
    const char* what;
    bool goesHome;   // the game's folder cannot take the file
    int32_t inGame;  // the save already in the game folder, 0 for none
    int32_t atHome;  // the save already at home, 0 for none
    int32_t loaded;  // what .lod finds before the new save
  } cases[] = {
      {"writable game folder", false, 1, 0, 1},
      {"writable game folder ignores a stray home copy", false, 1, 2, 1},
      {"read-only game folder, save made before the install", true, 1, 0, 1},
      {"read-only game folder, the home copy wins", true, 1, 2, 2},
      {"read-only game folder, only at home", true, 0, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem game, home;
    if (c.inGame) game.Add("data/slot1.sav", std::string(SaveImageOf({{"n", c.inGame}}).view()));
    if (c.atHome) home.Add("data/slot1.sav", std::string(SaveImageOf({{"n", c.atHome}}).view()));
    int asked = 0;
    FallbackSaveFiles files(game, home, [&](const ByteString& path) {
      ++asked;
      EXPECT_EQ(path, kSave);
      return c.goesHome;
    });

    VariableStore loaded;
    ASSERT_TRUE(LoadAll(loaded, files, kSave));
    EXPECT_EQ(Contents(loaded).ints, (IntValues{{"n", c.loaded}}));

    ASSERT_TRUE(SaveAll(MakeStore({{"n", 7}}, {}), files, kSave));
    ByteBuffer written;
    FileSystem& target = c.goesHome ? static_cast<FileSystem&>(home) : game;
    ASSERT_TRUE(target.ReadFile(kSave, written));
    VariableStore again;
    ASSERT_TRUE(LoadAll(again, files, kSave));
    EXPECT_EQ(Contents(again).ints, (IntValues{{"n", 7}}));
    // The other folder keeps what it had.
    FileSystem& other = c.goesHome ? static_cast<FileSystem&>(game) : home;
    EXPECT_EQ(other.Classify(kSave),
              (c.goesHome ? c.inGame : c.atHome) ? PathKind::File : PathKind::Missing);
    EXPECT_GT(asked, 0);
  }
}

TEST(FallbackSaveFiles, HomeFolderNameIsReadableAndStable) {
  const char* old = std::getenv("XDG_DATA_HOME");
  const std::string saved = old ? old : "";
  const std::string home = std::getenv("HOME") ? std::getenv("HOME") : "";
  ::setenv("XDG_DATA_HOME", "/data/home", 1);
  const std::string a = HomeSaveFolder("/usr/share/games/ゲーム");
  EXPECT_EQ(a.rfind("/data/home/tsumugi/ゲーム-", 0), 0u) << a;
  EXPECT_EQ(a.size(), std::string("/data/home/tsumugi/ゲーム-").size() + 8) << a;
  EXPECT_EQ(HomeSaveFolder("/usr/share/games/ゲーム"), a);
  EXPECT_NE(HomeSaveFolder("/opt/games/ゲーム"), a);
  // A relative XDG_DATA_HOME is ignored, as the base directory rules say.
  ::setenv("XDG_DATA_HOME", "relative", 1);
  ::setenv("HOME", "/home/player", 1);
  EXPECT_EQ(HomeSaveFolder("/g/demo").rfind("/home/player/.local/share/tsumugi/demo-", 0), 0u);
  ::setenv("HOME", home.c_str(), 1);
  if (old) {
    ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
}

// On disk: a game folder nobody may write (when the test can make one) saves at home, and the
// save it held already still loads.
TEST(FallbackSaveFiles, ReadOnlyGameFolderOnDisk) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / ("tsumugi_ro_" + std::to_string(::getpid()));
  fs::create_directories(root / "game" / "data");
  {
    PosixFileSystem plain;
    plain.SetWorkingDirectory(ByteString((root / "game").c_str()));
    ASSERT_TRUE(SaveAll(MakeStore({{"old", 1}}, {}), plain, ByteString("data\\before.sav")));
  }
  fs::permissions(root / "game" / "data", fs::perms::owner_read | fs::perms::owner_exec);
  const bool readOnly = !CanCreateFilesIn((root / "game" / "data").string());
  ::setenv("XDG_DATA_HOME", (root / "xdg").c_str(), 1);
  {
    GameFiles files((root / "game").string());
    EXPECT_EQ(files.HomeFolder().rfind((root / "xdg" / "tsumugi" / "game-").string(), 0), 0u);
    if (readOnly) {
      ASSERT_TRUE(SaveAll(MakeStore({{"n", 5}}, {}), files.Files(), ByteString("data\\s.sav")));
      EXPECT_TRUE(fs::exists(fs::path(files.HomeFolder()) / "data" / "s.sav"));
      VariableStore store;
      ASSERT_TRUE(LoadAll(store, files.Files(), ByteString("data\\s.sav")));
      ASSERT_TRUE(LoadAll(store, files.Files(), ByteString("data\\before.sav")));
      EXPECT_EQ(Contents(store).ints, (IntValues{{"n", 5}, {"old", 1}}));
    }
  }
  ::unsetenv("XDG_DATA_HOME");
  fs::permissions(root / "game" / "data", fs::perms::owner_all);
  fs::remove_all(root);
  if (!readOnly) GTEST_SKIP() << "this user can write into a read-only folder (root)";
}

}  // namespace
}  // namespace tsumugi
