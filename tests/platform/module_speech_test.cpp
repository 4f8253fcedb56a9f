/*
 * Checks that ModuleSpeech asks its opener for a voice on the first Say and no more than once,
 * then hands each text to that voice in UTF-8. The fake voice and notices write into lists that
 * the tests read afterwards. When the opener gives no voice, or the voice fails a Say, later calls
 * return false without another try, and the player gets one notice at most.
 */
#include "platform/modules/module_speech.h"

#include <gtest/gtest.h>

#include "base/text_encoding.h"

namespace tsumugi {
namespace {

class RecordingNotices : public Notices {
 public:
  void Write(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class RecordingVoice : public SpeechVoice {
 public:
  explicit RecordingVoice(std::vector<std::string>& said) : said_(said) {}
  // The text is recorded before the result is decided, so a failed call still shows in the list.
  bool Say(const std::string& utf8) override {
    said_.push_back(utf8);
    return utf8 != "fail";
  }
  void Stop() override { said_.push_back("<stop>"); }

 private:
  std::vector<std::string>& said_;
};

// Game text arrives in code page 932, so the literals are converted first and ModuleSpeech has to
// convert them back.
ByteString Sjis(const char* utf8) { return ByteString(Utf8ToCp932(utf8).c_str()); }

TEST(ModuleSpeech, ConnectsOnceWhenFirstAskedAndHandsOverUtf8) {
  std::vector<std::string> said;
  int opens = 0;
  RecordingNotices notices;
  ModuleSpeech speech(
      [&](std::string&) {
        ++opens;
        return std::make_unique<RecordingVoice>(said);
      },
      &notices);
  // With no voice yet there is nothing to stop, so this must not open one. The single "<stop>" in
  // the list below comes from the later call.
  speech.Stop();
  EXPECT_EQ(opens, 0);
  EXPECT_TRUE(speech.Say(Sjis("ようこそ、紬さん。\n二行目")));
  EXPECT_TRUE(speech.Say(Sjis("abc")));
  speech.Stop();
  EXPECT_EQ(opens, 1);
  EXPECT_EQ(said, (std::vector<std::string>{"ようこそ、紬さん。\n二行目", "abc", "<stop>"}));
  EXPECT_TRUE(notices.lines.empty());
}

TEST(ModuleSpeech, WithoutAServiceThePlayerIsToldOnce) {
  const struct {
    const char* reason;  // empty: told already (the module's loader says so)
    std::vector<std::string> notices;
  } cases[] = {
      {"speech-dispatcher does not answer",
       {"speech-dispatcher does not answer; pages are not read aloud"}},
      {"", {}},
  };
  for (const auto& c : cases) {
    RecordingNotices notices;
    int opens = 0;
    ModuleSpeech speech(
        [&](std::string& error) -> std::unique_ptr<SpeechVoice> {
          ++opens;
          error = c.reason;
          return nullptr;
        },
        &notices);
    EXPECT_FALSE(speech.Say(Sjis("一")));
    EXPECT_FALSE(speech.Say(Sjis("二")));
    speech.Stop();
    EXPECT_EQ(opens, 1);
    EXPECT_EQ(notices.lines, c.notices);
  }
}

TEST(ModuleSpeech, AServiceThatStopsAnsweringIsToldOnceAndLeftAlone) {
  std::vector<std::string> said;
  RecordingNotices notices;
  ModuleSpeech speech([&](std::string&) { return std::make_unique<RecordingVoice>(said); },
                      &notices);
  EXPECT_FALSE(speech.Say(ByteString("fail")));
  EXPECT_FALSE(speech.Say(ByteString("again")));
  // "again" is missing because the voice is not called any more after its first failure.
  EXPECT_EQ(said, std::vector<std::string>{"fail"});
  EXPECT_EQ(notices.lines, std::vector<std::string>{
                               "speech-dispatcher stopped answering; pages are not read aloud"});
}

}  // namespace
}  // namespace tsumugi
