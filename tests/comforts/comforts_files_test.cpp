// What the comforts keep and hand over, seen through player folders, notices and speech of the
// test's own.
#include <gtest/gtest.h>

#include "comforts/player_settings.h"
#include "comforts/seen_lines.h"
#include "support/game_harness.h"
#include "support/memory_player_files.h"

namespace tsumugi {
namespace {

using testing::GameHarness;
using testing::MemoryPlayerFiles;

// Keeps one entry per Write, so a test can check both the wording of a warning and how often it
// came.
class RecordingNotices : public Notices {
 public:
  void Write(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class RecordingSpeech : public Speech {
 public:
  bool Say(const ByteString& text) override {
    // The words arrive as CP932 and are kept as UTF-8, so they compare directly with the literals
    // in this file.
    said.push_back(Cp932ToUtf8(text.view()));
    return answers;
  }
  void Stop() override { ++stops; }
  std::vector<std::string> said;
  // What Say returns. The words are recorded before the answer is given, so a refused page still
  // shows up in said.
  bool answers = true;
  int stops = 0;
};

const PlayerFolder kConfig = PlayerFolder::Config;
const PlayerFolder kData = PlayerFolder::Data;
const char* const kSettings = "game-0000abcd.ini";
const char* const kSeen = "game-0000abcd/seen-lines";

struct Played {
  std::vector<std::string> notices;
  std::vector<std::string> said;
};

// Two pages, the first clicked through at 1 s.
Played Play(MemoryPlayerFiles& files, const std::string& input, RecordingSpeech* speech = nullptr,
            bool speakOption = false) {
  GameHarness game;
  RecordingNotices notices;
  // The folders belong to the caller, so what one Play writes is what the next one reads; the
  // tests with several runs build on this.
  game.Services().playerFiles = &files;
  game.Services().notices = &notices;
  game.Services().speech = speech;
  game.setup = [speakOption](Engine& e) { e.options.speak = speakOption; };
  game.Scenario("start.txt", "一ページ目です。\\t\n二ページ目、\n二行目です。\\t\n.end\n");
  std::string error;
  // The click at 1000 ms ends the wait of the first page; a test's own input follows it, such as
  // the key at 1500.
  EXPECT_TRUE(game.Headless().ParseInputScript("1000 click left 320 400\n" + input, error))
      << error;
  EXPECT_EQ(game.Run(3000), 0);
  return {notices.lines, speech ? speech->said : std::vector<std::string>{}};
}

PlayerSettings SettingsIn(MemoryPlayerFiles& files) {
  PlayerSettings s;
  std::string error;
  EXPECT_TRUE(ParsePlayerSettings(files.files[{kConfig, kSettings}], s, error)) << error;
  return s;
}

TEST(ComfortsFiles, DamagedSettingsAreIgnoredWithOneWarningAndReplacedOnTheNextChange) {
  MemoryPlayerFiles files;
  files.files[{kConfig, kSettings}] = "[tsumugi]\nmute=1\nmusic=500\n";
  Played p = Play(files, "");
  EXPECT_EQ(p.notices, std::vector<std::string>{"ignoring the player settings "
                                                "/player/game-0000abcd.ini: line 3: music must "
                                                "be a number from 0 to 100"});
  EXPECT_EQ((files.files[{kConfig, kSettings}]), "[tsumugi]\nmute=1\nmusic=500\n");  // untouched

  // M: the defaults were in effect (sound on), so it mutes, and the file is whole again.
  p = Play(files, "1500 key M\n");
  // The file is still damaged when this run loads it, so the warning comes once more; the key
  // press replaces the file afterwards.
  EXPECT_EQ(p.notices.size(), 1u);
  // Had mute=1 been taken from the refused file, M would have turned the sound back on and left
  // mute false. Music is compared as well and must be at its default, not 500.
  PlayerSettings expected;
  expected.mute = true;
  EXPECT_EQ(SettingsIn(files), expected);
  p = Play(files, "");
  EXPECT_TRUE(p.notices.empty());
}

TEST(ComfortsFiles, DamagedSeenLinesAreIgnoredWithOneWarningAndReplacedAtTheEnd) {
  MemoryPlayerFiles files;
  // The six header bytes are right, so the refusal has to come from what follows them.
  files.files[{kData, kSeen}] = "TSEEN1 damaged";
  Played p = Play(files, "");
  EXPECT_EQ(p.notices, std::vector<std::string>{"ignoring the seen lines "
                                                "/player/game-0000abcd/seen-lines: not a "
                                                "seen-lines file"});
  SeenLines seen;
  const std::string& bytes = files.files[{kData, kSeen}];
  ByteBuffer buffer;
  buffer.Assign(bytes.data(), bytes.size());
  EXPECT_TRUE(seen.Decode(buffer));
  EXPECT_TRUE(Play(files, "").notices.empty());
}

TEST(ComfortsSpeech, EachPageIsHandedOverWhenItsWaitBegins) {
  const struct {
    bool option;
    const char* setting;  // the player's file; null: none
    // True when the option or the setting asks for speech. The last case shows that speak=0 in the
    // file does not hold the option back.
    bool speaks;
  } cases[] = {
      {false, nullptr, false},
      {true, nullptr, true},
      {false, "[tsumugi]\nspeak=1\n", true},
      {true, "[tsumugi]\nspeak=0\n", true},
  };
  for (const auto& c : cases) {
    MemoryPlayerFiles files;
    if (c.setting) files.files[{kConfig, kSettings}] = c.setting;
    RecordingSpeech speech;
    Played p = Play(files, "", &speech, c.option);
    // Both scenario lines before the second wait form one page, handed over in a single Say with
    // the line break inside.
    const std::vector<std::string> pages = {"一ページ目です。", "二ページ目、\n二行目です。"};
    EXPECT_EQ(p.said, c.speaks ? pages : std::vector<std::string>{}) << c.option << c.setting;
    EXPECT_TRUE(p.notices.empty());
  }
}

TEST(ComfortsSpeech, TheOptionIsNotKeptAsTheSetting) {
  MemoryPlayerFiles files;
  RecordingSpeech speech;
  // The key changes a setting, which makes the game write its file while the option is on; speak
  // must still be off in it.
  Play(files, "1500 key M\n", &speech, true);
  EXPECT_FALSE(SettingsIn(files).speak);
}

TEST(ComfortsSpeech, NoServiceEndsTheReadingWithoutMoreWords) {
  MemoryPlayerFiles files;
  RecordingSpeech speech;
  speech.answers = false;  // the backend has told the player why
  Played p = Play(files, "", &speech, true);
  // After the first false answer the second page is not offered.
  EXPECT_EQ(p.said, std::vector<std::string>{"一ページ目です。"});
  EXPECT_TRUE(p.notices.empty());

  // With a null service no backend can explain the silence, so the game gives the notice itself,
  // once for both pages.
  p = Play(files, "", nullptr, true);
  EXPECT_EQ(p.notices, std::vector<std::string>{"no speech service: pages are not read aloud"});
}

}  // namespace
}  // namespace tsumugi
