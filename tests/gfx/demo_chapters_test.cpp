// The demo game's picture chapters played to their end: the menu leads to them with a click on
// a choice, so the headless demo run alone stops at the menu. Here a start file of our own
// calls them in turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "support/game_harness.h"
#include "surface_fixtures.h"

namespace tsumugi {
namespace {

using testing::GameHarness;

std::string ReadBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(DemoChapters, PicturesAndGalleryRunWithoutAScriptError) {
  const std::filesystem::path data = std::filesystem::path(TSUMUGI_SOURCE_DIR) / "games/demo/data";
  GameHarness game;
  for (const char* name : {"config.txt", "chapter/pictures.txt", "chapter/gallery.txt", "sky.png",
                           "room.png", "chara.png", "glow.png"}) {
    ASSERT_TRUE(std::filesystem::exists(data / name)) << name;
    game.files.Add(std::string("data/") + name, ReadBytes(data / name));
  }
  game.Scenario("start.txt", ".sub chapter\\pictures\n.sub chapter\\gallery\n.let visits = 7\n");
  ASSERT_EQ(game.Run(120000), 0);
  EXPECT_EQ(game.Reports(), std::vector<std::string>{});
  EXPECT_EQ(game.Int("visits"), 7);
  // Every transition ran to its end: the shown image is the screen layer.
  EXPECT_EQ(FirstDifference(game.engine->gfx.display, game.engine->gfx.screen), "");
}

}  // namespace
}  // namespace tsumugi
