// The MP3, CD and movie players over devices that fail on request: the result of every step,
// the diagnostic texts, and what reaches the device.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "media/cd_player.h"
#include "media/movie_player.h"
#include "media/mp3_player.h"
#include "platform/media_devices.h"

namespace tsumugi {
namespace {

// Every call as text; `fail` names the calls that fail ("open", "open2" for the second open,
// "status", "stop", "play", "close", "tracks", "length", "position", "tracklength", "window",
// "put").
template <class Base>
class Fake : public Base {
 public:
  // The attempt is counted and recorded before the outcome is decided, so a failed open still
  // shows up in `calls`. The first attempt checks "open" and later ones check "open2"; with only
  // "open" in `fail`, a retry therefore succeeds. A failed open returns 0 and uses up no id, so
  // the first success gives 7 however many attempts came before.
  int32_t Open(const ByteString& path) override {
    ++opens;
    calls.push_back("open " + std::string(path.view()));
    if (Fails(opens == 1 ? "open" : "open2")) return 0;
    return nextId++;
  }
  bool Close(int32_t id) override { return Call("close " + std::to_string(id), "close"); }
  bool Length(int32_t, uint32_t& ms) override {
    ms = 1000;
    return Call("length", "length");
  }
  // Fails under "status", not "position", which belongs to TrackPosition below. The two names let
  // a test break one query without the other.
  bool Position(int32_t, uint32_t& ms) override {
    ms = 0;
    return Call("status", "status");
  }
  bool Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) override {
    return Call("play " + std::to_string(id) + " " + std::to_string(from) + " " +
                    std::to_string(to) + (notify ? " notify" : "") + (repeat ? " repeat" : ""),
                "play");
  }
  bool Stop(int32_t id, bool notify) override {
    return Call("stop " + std::to_string(id) + (notify ? " notify" : ""), "stop");
  }
  // From here to FillClientArea there is no `override`, because the template is instantiated over
  // two different bases and the keyword would not compile where the base lacks the function.
  bool TrackCount(int32_t, int32_t& count) {
    count = tracks;
    return Call("tracks", "tracks");
  }
  // Track 1 starts at 100, track 2 at 200 and track 3 at 300; the CD ranges expected below are
  // built from these values.
  bool TrackPosition(int32_t, int32_t track, uint32_t& position) {
    position = static_cast<uint32_t>(track) * 100;
    return Call("position", "position");
  }
  bool TrackLength(int32_t, int32_t, uint32_t& ms) {
    ms = 100;
    return Call("tracklength", "tracklength");
  }
  bool AttachToWindow(int32_t) { return Call("window", "window"); }
  bool FillClientArea(int32_t) { return Call("put", "put"); }

  bool Fails(const std::string& what) const {
    return std::find(fail.begin(), fail.end(), what) != fail.end();
  }
  // Records first and decides afterwards, so a call that fails is still listed. The tests rely on
  // this to tell a refused command from one that was never sent.
  bool Call(const std::string& text, const std::string& what) {
    calls.push_back(text);
    return !Fails(what);
  }
  // The calls of interest: those that change something.
  std::vector<std::string> Actions() const {
    // Matches by prefix, since the recorded text carries ids and arguments. Queries such as
    // "status", "length" and "position" match none of the four prefixes and drop out.
    std::vector<std::string> out;
    for (const std::string& c : calls) {
      if (c.rfind("open", 0) == 0 || c.rfind("play", 0) == 0 || c.rfind("stop", 0) == 0 ||
          c.rfind("close", 0) == 0) {
        out.push_back(c);
      }
    }
    return out;
  }

  // Looked up at the time of each call, so a test can change it between steps; empty means that
  // all calls succeed.
  std::vector<std::string> fail;
  std::vector<std::string> calls;
  int32_t nextId = 7;
  int32_t opens = 0;
  int32_t tracks = 3;
};

// The extra calls of one kind of device override its own; for the other they are unused.
using FakeDevice = Fake<CdAudioDevice>;
using FakeMovie = Fake<MovieDevice>;

// Collects a player's diagnostics, converted from CP932 to UTF-8 so that they compare equal to the
// literals in this source. The sink captures `this`, so the object must stay in place and outlive
// the player's use of it; the tests declare it before the player.
struct Logged {
  std::vector<std::string> lines;
  MediaLog Sink() {
    return [this](const char* text) { lines.push_back(Cp932ToUtf8(text)); };
  }
};

// A failed status query does not keep Stop from sending the stop: with both failing, both texts
// appear, in that order. Either failure alone gives 2 and leaves the player marked as playing.
TEST(Mp3PlayerTest, StopResultsAndTexts) {
  const std::string status = "CMIDIOutput::Mp3デバイスステータスが読み出せない。";
  const std::string stop = "CMIDIOutput::Mp3デバイスが停止できない。";
  struct Case {
    std::vector<std::string> fail;
    int32_t result;
    bool playingAfter;
    std::vector<std::string> texts;
  } cases[] = {
      {{}, 0, false, {}},
      {{"status"}, 2, true, {status}},
      {{"status", "stop"}, 2, true, {status, stop}},
      {{"stop"}, 2, true, {stop}},
  };
  for (const Case& c : cases) {
    FakeDevice device;
    Logged log;
    Mp3Player player(&device, log.Sink());
    player.SetFile(ByteString("data\\a.mp3"));
    ASSERT_EQ(player.Play(), 0);
    // Set only now, so that the open and play before it succeed and Stop starts from a playing
    // state.
    device.fail = c.fail;
    EXPECT_EQ(player.Stop(), c.result);
    EXPECT_EQ(player.playing(), c.playingAfter);
    EXPECT_EQ(log.lines, c.texts);
    device.fail.clear();
  }
}

TEST(Mp3PlayerTest, OpenPlayCloseAndNotifications) {
  FakeDevice device;
  Logged log;
  Mp3Player player(&device, log.Sink());
  EXPECT_EQ(player.Stop(), 1);  // nothing open
  EXPECT_EQ(player.Close(), 0);
  player.SetFile(ByteString("data\\a.mp3"));
  device.fail = {"open"};
  EXPECT_EQ(player.Play(), 1);
  EXPECT_EQ(log.lines, std::vector<std::string>{"CMIDIOutput::Mp3デバイスがオープンできない。"});
  // This is the second open, which checks "open2", so it succeeds and only the play fails. The
  // result is 2, with no text logged.
  device.fail = {"play"};
  log.lines.clear();
  EXPECT_EQ(player.Play(), 2);
  EXPECT_TRUE(log.lines.empty());
  EXPECT_FALSE(player.playing());
  device.fail.clear();
  // Reuses the device left open by the failed play, which is why the list at the end holds just
  // two opens.
  ASSERT_EQ(player.Play(), 0);
  const int32_t id = player.device();
  EXPECT_EQ(player.OnNotify(mci::kNotifySuccessful, id + 1), 1);  // not its device
  EXPECT_EQ(player.OnNotify(mci::kNotifyAborted, id), 0);         // its own, nothing to do
  EXPECT_TRUE(player.playing());
  player.SetRepeat(true);
  // The repeat sends a stop before the new play, seen as "stop 7", "play 7 0 -1 notify" in the
  // list below.
  EXPECT_EQ(player.OnNotify(mci::kNotifySuccessful, id), 0);  // repeat: again from the start
  player.SetRepeat(false);
  EXPECT_EQ(player.OnNotify(mci::kNotifySuccessful, id), 0);  // the end: stop
  EXPECT_FALSE(player.playing());
  device.fail = {"close"};
  EXPECT_EQ(player.Close(), 1);
  // Because the id survives a failed close, the next Close can try again with it; hence "close 7"
  // twice at the end.
  EXPECT_EQ(player.device(), id);  // kept
  device.fail.clear();
  EXPECT_EQ(player.Close(), 0);
  EXPECT_EQ(player.device(), -1);
  EXPECT_EQ(device.Actions(),
            (std::vector<std::string>{"open data\\a.mp3", "open data\\a.mp3",
                                      "play 7 0 -1 notify",  // failed; the device stays open
                                      "play 7 0 -1 notify", "stop 7", "play 7 0 -1 notify",
                                      "stop 7", "close 7", "close 7"}));
}

// The result codes follow the order of the steps in Open: 1 for the device, then 2 to 5 for track
// count, length, track position and track length. Opening is tried twice, and only a double
// failure is reported, with a single text.
TEST(CdPlayerTest, OpenFailuresAtEachStep) {
  struct Case {
    std::vector<std::string> fail;
    int32_t result;
    std::string text;
  } cases[] = {
      {{"open", "open2"}, 1, "CCDDA::OpenでMCI_OPENに失敗"},
      {{"open"}, 0, ""},  // the second try works
      {{"tracks"}, 2, "CCDDA::OpenでMCI_STATUS_ITEM(MCI_STATUS_NUMBER_OF_TRACKS)に失敗"},
      {{"length"}, 3, "CCDDA::OpenでMCI_STATUS_ITEM(MCI_STATUS_LENGTH)に失敗"},
      {{"position"}, 4, "CCDDA::OpenでMCI_STATUS(MCI_STATUS_POSITION)に失敗"},
      {{"tracklength"}, 5, "CCDDA::OpenでMCI_STATUS(MCI_STATUS_LENGTH)に失敗"},
  };
  for (const Case& c : cases) {
    FakeDevice device;
    device.fail = c.fail;
    Logged log;
    CdPlayer cd(&device, log.Sink());
    EXPECT_EQ(cd.Open(), c.result) << c.text;
    EXPECT_EQ(cd.isOpen(), c.result == 0) << c.text;
    EXPECT_EQ(log.lines,
              c.text.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.text});
  }
}

TEST(CdPlayerTest, RangesRepeatAndStop) {
  FakeDevice device;  // three tracks starting at 100, 200, 300
  Logged log;
  CdPlayer cd(&device, log.Sink());
  EXPECT_EQ(cd.Stop(), 1);
  EXPECT_EQ(log.lines,
            std::vector<std::string>{"CCDDA::Stopが、Openされていないのに呼び出されました"});
  EXPECT_EQ(cd.ReplayRange(), 1);
  log.lines.clear();
  // Play opens the device by itself, with an empty path, which gives the lone "open " in the list.
  EXPECT_EQ(cd.Play(1), 0);  // up to the start of track 2
  EXPECT_EQ(cd.Play(2), 0);
  EXPECT_EQ(cd.Play(3), 0);  // the last track: to the end of the disc
  // With a last track given, the range runs to the start of the track after it: from 100 to 300,
  // the start of track 3.
  EXPECT_EQ(cd.Play(1, 2), 0);
  EXPECT_EQ(cd.Play(4), 2);
  EXPECT_EQ(log.lines,
            std::vector<std::string>{"CCDDA::Playで再生トラックが最大トラック数を超えています"});
  EXPECT_EQ(cd.Play(0), 2);
  cd.SetRepeat(true);
  // Replays 100 to 300, the range of Play(1, 2): the refused Play(4) and Play(0) did not replace
  // it. Unlike the MP3 player, no stop is sent first.
  EXPECT_EQ(cd.OnNotify(mci::kNotifySuccessful, 7), 0);  // the same range again
  cd.SetRepeat(false);
  EXPECT_EQ(cd.OnNotify(mci::kNotifySuccessful, 8), 1);
  EXPECT_EQ(cd.OnNotify(mci::kNotifySuccessful, 7), 0);  // the end: stop
  EXPECT_FALSE(cd.playing());
  // Already stopped, so the result is 2 and no second "stop 7" reaches the device.
  EXPECT_EQ(cd.Stop(), 2);
  device.fail = {"play"};
  EXPECT_EQ(cd.Play(2), 3);
  // The range of the failed Play(2) was kept all the same, so 200 to 300 is sent once more and
  // fails again.
  EXPECT_EQ(cd.ReplayRange(), 2);
  EXPECT_EQ(device.Actions(),
            (std::vector<std::string>{"open ", "play 7 100 200 notify", "play 7 200 300 notify",
                                      "play 7 300 -1 notify", "play 7 100 300 notify",
                                      "play 7 100 300 notify", "stop 7", "play 7 200 300 notify",
                                      "play 7 200 300 notify"}));
  EXPECT_EQ(log.lines.back(), "CCDDA::PlayDWでMCI_PLAYに失敗");
}

// A null device counts as a failed open, so Open's text comes first and Play's own after it.
TEST(CdPlayerTest, NoDeviceAtAll) {
  Logged log;
  CdPlayer cd(nullptr, log.Sink());
  EXPECT_EQ(cd.Play(2), 1);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"CCDDA::OpenでMCI_OPENに失敗",
                                                 "CCDDA::Playで、Openに失敗。"}));
  EXPECT_FALSE(cd.isOpen());  // the next play tries again
}

// Opening, attaching to the window and filling it all give 1 on failure and differ only in their
// text; a failed play gives 2. The second half follows one movie through its life and checks the
// command text kept for each step.
TEST(MoviePlayerTest, CommandsAndFailures) {
  struct Case {
    std::vector<std::string> fail;
    int32_t result;
    std::string text;
  } cases[] = {
      {{"open"}, 1, "CAVIOutput::AVIデバイスがオープンできない。"},
      {{"window"}, 1, "CAVIOutput::再生先のウィンドウを設定できない。"},
      {{"put"}, 1, "CAVIOutput::再生先のウィンドウ全体を表示領域に設定できない。"},
      {{"play"}, 2, "CAVIOutput::AVIデバイスが再生できない。"},
  };
  for (const Case& c : cases) {
    FakeMovie device;
    device.fail = c.fail;
    Logged log;
    MoviePlayer movie(&device, log.Sink());
    movie.SetFile(ByteString("data\\m.avi"));
    EXPECT_EQ(movie.Play(), c.result) << c.text;
    EXPECT_FALSE(movie.playing());
    EXPECT_EQ(log.lines, std::vector<std::string>{c.text});
  }

  FakeMovie device;
  Logged log;
  MoviePlayer movie(&device, log.Sink());
  movie.SetFile(ByteString("data\\m.avi"));
  movie.SetRepeat(true);
  ASSERT_EQ(movie.Play(), 0);
  // A repeating play is sent without "notify"; the play without repeat further down asks for it
  // instead.
  EXPECT_EQ(movie.command(), "play \"data\\m.avi\" repeat");
  device.fail = {"stop"};
  EXPECT_EQ(movie.Stop(), 2);
  EXPECT_EQ(log.lines, std::vector<std::string>{"CAVIOutput::AVIデバイスが停止できない。"});
  device.fail.clear();
  EXPECT_EQ(movie.Stop(), 0);
  EXPECT_EQ(movie.command(), "stop \"data\\m.avi\" notify");
  movie.SetRepeat(false);
  ASSERT_EQ(movie.Play(), 0);
  EXPECT_EQ(movie.OnNotify(mci::kNotifySuccessful, 9), 1);
  // The end only clears the playing state here: no stop is sent between the last play and the
  // close.
  EXPECT_EQ(movie.OnNotify(mci::kNotifySuccessful, 7), 0);
  EXPECT_FALSE(movie.playing());
  EXPECT_EQ(movie.Close(), 0);
  EXPECT_EQ(movie.command(), "close \"data\\m.avi\"");
  EXPECT_EQ(device.Actions(),
            (std::vector<std::string>{"open data\\m.avi", "play 7 0 -1 repeat", "stop 7 notify",
                                      "stop 7 notify", "play 7 0 -1 notify", "close 7"}));
}

}  // namespace
}  // namespace tsumugi
