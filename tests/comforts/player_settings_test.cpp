/*
 * Checks the text form of the player's settings, the file that holds it and the window scale taken
 * from it at the start. Text is parsed as a whole or refused as a whole, and a key that is absent
 * leaves its default in place. The file tests go through in-memory player folders, so a save and a
 * load meet in the same map entry.
 */
#include "comforts/player_settings.h"

#include <gtest/gtest.h>

#include "comforts/player_settings_file.h"
#include "support/memory_player_files.h"

namespace tsumugi {
namespace {

// A field that the formatter or the parser forgot would stay at its default in read and break the
// equality, provided the value set here differs from that default.
TEST(PlayerSettings, FormatReadsBackAsTheSameSettings) {
  PlayerSettings s;
  s.music = 30;
  s.mute = true;
  s.textSpeed = 175;
  s.autoPerChar = 0;
  s.skipUnseen = true;
  s.scale = 3;
  s.speak = true;
  PlayerSettings read;
  std::string error;
  ASSERT_TRUE(ParsePlayerSettings(FormatPlayerSettings(s), read, error)) << error;
  EXPECT_EQ(read, s);
}

TEST(PlayerSettings, MissingKeysKeepTheirDefaultsAndCommentsAreSkipped) {
  PlayerSettings read;
  std::string error;
  // Also covers CRLF line ends, an empty line and blanks around the key and the value.
  ASSERT_TRUE(ParsePlayerSettings("; mine\r\n[tsumugi]\r\n  music = 40 \r\n\r\n", read, error));
  PlayerSettings expected;
  expected.music = 40;
  EXPECT_EQ(read, expected);
}

TEST(PlayerSettings, ADamagedFileIsRefusedAsAWholeWithItsLine) {
  const struct {
    const char* text;
    const char* error;
  } cases[] = {
      {"music=50\n", "line 1 is not a setting of the [tsumugi] section"},
      {"[tsumugi]\nmusic=50\nloud=1\n", "line 3: unknown setting loud"},
      {"[tsumugi]\nmusic=101\n", "line 2: music must be a number from 0 to 100"},
      {"[tsumugi]\ntext_speed=49\n", "line 2: text_speed must be a number from 50 to 200"},
      {"[tsumugi]\nmute=\n", "line 2: mute must be a number from 0 to 1"},
      {"[tsumugi]\nscale=2x\n", "line 2: scale must be a number from 0 to 8"},
      {"[tsumugi]\nmusic 50\n", "line 2 is not a setting of the [tsumugi] section"},
      {"\x89PNG\r\n\x1a\n", "line 1 is not a setting of the [tsumugi] section"},
  };
  for (const auto& c : cases) {
    PlayerSettings read;
    read.master = 7;  // left alone on failure
    std::string error;
    EXPECT_FALSE(ParsePlayerSettings(c.text, read, error)) << c.text;
    EXPECT_EQ(error, c.error) << c.text;
    EXPECT_EQ(read.master, 7) << c.text;
    EXPECT_EQ(read.music, 100) << c.text;
  }
}

TEST(PlayerSettingsFile, IsNamedByTheGamesKeyInTheSettingsFolder) {
  testing::MemoryPlayerFiles files;
  PlayerSettings s;
  s.sounds = 60;
  ASSERT_TRUE(SavePlayerSettings(files, s));
  ASSERT_EQ(files.files.count({PlayerFolder::Config, "game-0000abcd.ini"}), 1u);
  PlayerSettings read;
  std::string error;
  EXPECT_TRUE(LoadPlayerSettings(files, read, error));
  EXPECT_EQ(read, s);
}

TEST(PlayerSettingsFile, TheStartScaleIsTheCommandLinesElseThePlayers) {
  // A command line of 0 means no scale was given there, and a result of 0 means neither source
  // names one. With 2 on the command line and 3 in the file the result is 2.
  const struct {
    int32_t commandLine;
    const char* file;  // null: none
    int32_t scale;
  } cases[] = {
      {0, nullptr, 0},
      {0, "[tsumugi]\nscale=3\n", 3},
      {2, "[tsumugi]\nscale=3\n", 2},
      {0, "[tsumugi]\nscale=30\n", 0},  // damaged: as if there were none
      {0, "[tsumugi]\nmusic=10\n", 0},
  };
  for (const auto& c : cases) {
    testing::MemoryPlayerFiles files;
    if (c.file) files.files[{PlayerFolder::Config, "game-0000abcd.ini"}] = c.file;
    EXPECT_EQ(StartScale(c.commandLine, &files), c.scale) << c.commandLine << " " << c.file;
  }
  // Null player folders are allowed and count as having no file.
  EXPECT_EQ(StartScale(0, nullptr), 0);
  EXPECT_EQ(StartScale(4, nullptr), 4);
}

}  // namespace
}  // namespace tsumugi
