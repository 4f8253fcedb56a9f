#include "media/midi_player.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "media/smf_builder.h"
#include "media/virtual_time.h"
#include "platform/headless/recording_midi_out.h"

namespace tsumugi {
namespace {

using test::BuildSmf;
using test::SmfTrack;
using Lines = std::vector<std::string>;

std::string Line(uint32_t time, const char* bytes) { return std::to_string(time) + " " + bytes; }

Lines Silence(uint32_t time) {
  Lines out;
  char bytes[16];
  for (int ch = 0; ch < 16; ++ch) {
    std::snprintf(bytes, sizeof bytes, "B%X 07 00", ch);
    out.push_back(Line(time, bytes));
  }
  return out;
}

// The channel set-up of a loop restart, for channel states given as {program, volume} of
// channel 0 (every other channel at its defaults).
Lines ChannelSetUp(uint32_t time, int program0, int volume0) {
  Lines out;
  char bytes[16];
  for (int ch = 0; ch < 16; ++ch) {
    std::snprintf(bytes, sizeof bytes, "C%X %02X", ch, ch == 0 ? program0 : 0);
    out.push_back(Line(time, bytes));
  }
  const int controllers[][2] = {{0x00, 0}, {0x0A, 64}, {0x5B, 0}, {0x5D, 0}, {0x07, 100}};
  for (const auto& c : controllers) {
    for (int ch = 0; ch < 16; ++ch) {
      int value = c[0] == 0x07 && ch == 0 ? volume0 : c[1];
      std::snprintf(bytes, sizeof bytes, "B%X %02X %02X", ch, c[0], value);
      out.push_back(Line(time, bytes));
    }
  }
  return out;
}

Lines Concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& part : parts) out.insert(out.end(), part.begin(), part.end());
  return out;
}

class MidiPlayerTest : public ::testing::Test {
 protected:
  MidiPlayerTest() { out.SetKeepLines(true); }

  bool Load(const std::vector<uint8_t>& file) { return player.Load(file.data(), file.size()); }
  const Lines& lines() const { return out.lines(); }
  // The lines with times in [from, to], and how many of them end with `bytes`.
  Lines Between(uint32_t from, uint32_t to) const {
    Lines result;
    for (const std::string& line : lines()) {
      uint32_t t = static_cast<uint32_t>(std::strtoul(line.c_str(), nullptr, 10));
      if (t >= from && t <= to) result.push_back(line);
    }
    return result;
  }
  static size_t Count(const Lines& in, const std::string& bytes) {
    size_t n = 0;
    for (const std::string& line : in) {
      n += line.size() >= bytes.size() &&
           line.compare(line.size() - bytes.size(), bytes.size(), bytes) == 0;
    }
    return n;
  }

  test::VirtualTime time;
  RecordingMidiOut out{time};
  MidiPlayer player{out, time.timer(), time};
};

TEST_F(MidiPlayerTest, EventsSoundAtTheirMillisecondAfterTheLeadIn) {
  // 96 ticks per quarter at the default 500000 us: 96 ticks = 500 ms, 1 tick = 5.2 ms. The long
  // first delta is not waited for.
  SmfTrack t;
  t.Event(960, {0x90, 0x3C, 0x64}).Event(1, {0x80, 0x3C, 0}).Event(95, {0x90, 0x3E, 0x64}).End(96);
  ASSERT_TRUE(Load(BuildSmf(96, {t})));
  player.SetLoop(false);
  time.AdvanceTo(1000);
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(3000);
  EXPECT_EQ(lines(),
            Concat({{Line(1100, "90 3C 64"), Line(1106, "80 3C 00"), Line(1600, "90 3E 64")},
                    Silence(2101)}));
  EXPECT_FALSE(out.isOpen());
  EXPECT_FALSE(player.isPlaying());
  EXPECT_FALSE(time.timer().running());
}

TEST_F(MidiPlayerTest, TempoChangesInAnyTrackRestartTheTickCount) {
  SmfTrack a, b;
  a.Event(0, {0x90, 0x3C, 0x64})
      .Event(96, {0x90, 0x3E, 0x64})
      .Event(96, {0x90, 0x40, 0x64})
      .Event(96, {0x90, 0x41, 0x64})
      .End();
  b.Tempo(96, 250000).Meta(96, 0x51, {}).End();  // twice as fast, then a tempo of 0: default
  ASSERT_TRUE(Load(BuildSmf(96, {a, b})));
  player.SetLoop(false);
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(2000);
  EXPECT_EQ(Between(0, 1350), (Lines{Line(100, "90 3C 64"), Line(600, "90 3E 64"),
                                     Line(850, "90 40 64"), Line(1350, "90 41 64")}));
}

TEST_F(MidiPlayerTest, CatchUpAfterAStallDropsNoteOnsWhileFarBehind) {
  // 1000 ticks per quarter at 1000000 us: one tick per millisecond. Note j starts at tick 10j;
  // at 10j + 5 it ends with a velocity-0 note-on, followed by a controller.
  SmfTrack t;
  t.Tempo(0, 1000000);
  for (int j = 0; j < 100; ++j) {
    t.Event(j == 0 ? 0 : 5, {0x90, 0x3C, 0x64});
    t.Event(5, {0x90, 0x3C, 0x00}).Event(0, {0xB0, 0x01, static_cast<uint8_t>(j)});
  }
  t.End();
  ASSERT_TRUE(Load(BuildSmf(1000, {t})));
  player.SetLoop(false);
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(300);  // tick k sounds at 100 + k: ticks 0 to 200 are done
  EXPECT_EQ(Count(lines(), "90 3C 64"), 21u);
  time.JumpTo(800);  // no timer call for 500 ms
  time.AdvanceTo(2000);

  // Up to 100 ticks per call: ticks 201 to 706 are handled by the calls at 801 to 806. Every
  // controller is sent; note-ons of both kinds are dropped until the player is within 100
  // ticks of the clock (tick 606, in the call at 805).
  Lines catchUp = Between(801, 806);
  size_t controllers = 0;
  for (const std::string& line : catchUp) controllers += line.find(" B0 01 ") != std::string::npos;
  EXPECT_EQ(controllers, 51u);                 // ticks 205 to 705
  EXPECT_EQ(Count(catchUp, "90 3C 64"), 10u);  // ticks 610 to 700
  EXPECT_EQ(Count(catchUp, "90 3C 00"), 10u);  // ticks 615 to 705
  EXPECT_EQ(Count(Between(801, 804), "90 3C 64"), 0u);
  EXPECT_EQ(Count(Between(805, 805), "90 3C 64"), 10u);
  EXPECT_EQ(Between(807, 810), (Lines{Line(810, "90 3C 64")}));  // on time again
  EXPECT_EQ(Count(lines(), "90 3C 64"), 60u);
}

TEST_F(MidiPlayerTest, StopDuringTheLeadInOnlySilences) {
  SmfTrack t;
  t.Event(0, {0x90, 0x3C, 0x64}).End(96);
  ASSERT_TRUE(Load(BuildSmf(96, {t})));
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(50);
  EXPECT_TRUE(player.Stop());
  time.AdvanceTo(1000);
  EXPECT_EQ(lines(), Silence(50));
  EXPECT_FALSE(out.isOpen());
  EXPECT_FALSE(time.timer().running());
}

TEST_F(MidiPlayerTest, StopSilencesEveryChannelOnceAndPlayStartsAgain) {
  SmfTrack t;
  t.Event(0, {0x90, 0x3C, 0x64}).Event(96, {0x80, 0x3C, 0}).End(960);
  ASSERT_TRUE(Load(BuildSmf(96, {t})));
  EXPECT_TRUE(player.Stop());  // nothing plays: nothing is sent
  EXPECT_TRUE(lines().empty());
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(700);
  player.Stop();
  player.Stop();
  time.AdvanceTo(2000);
  EXPECT_EQ(lines(), Concat({{Line(100, "90 3C 64"), Line(600, "80 3C 00")}, Silence(700)}));
  EXPECT_FALSE(out.isOpen());

  out.ClearLines();
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(2200);
  EXPECT_EQ(lines(), (Lines{Line(2100, "90 3C 64")}));
}

TEST_F(MidiPlayerTest, LoopWithoutMarkerStartsOverAfterTheLeadIn) {
  SmfTrack t;
  t.Event(0, {0xC0, 0x05}).Event(0, {0x90, 0x3C, 0x64}).Event(96, {0x80, 0x3C, 0}).End();
  ASSERT_TRUE(Load(BuildSmf(96, {t})));
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(1300);
  // The song ends at 600; the call at 601 finds nothing left and starts it over with the
  // channels at their defaults.
  EXPECT_EQ(lines(), Concat({{Line(100, "C0 05"), Line(100, "90 3C 64"), Line(600, "80 3C 00")},
                             ChannelSetUp(601, 0, 100),
                             {Line(701, "C0 05"), Line(701, "90 3C 64"), Line(1201, "80 3C 00")},
                             ChannelSetUp(1202, 0, 100)}));
  EXPECT_TRUE(player.isPlaying());
}

TEST_F(MidiPlayerTest, LoopWithMarkerReplaysTheSkippedPartSilently) {
  SmfTrack a, b;
  a.Event(0, {0xC0, 0x05})
      .Event(0, {0xB0, 0x07, 0x50})
      .Sysex(0, {0x7E, 0x7F, 0x09, 0x01, 0xF7})
      .Event(0, {0x90, 0x3C, 0x64})
      .Event(96, {0x80, 0x3C, 0})
      .Text(0, 0x06, "L")
      .Event(0, {0x90, 0x40, 0x64})
      .Event(96, {0x80, 0x40, 0})
      .End();
  // At the marker's tick this track's note merges before the marker; it still sounds.
  b.Event(96, {0x91, 0x30, 0x64}).Event(96, {0x81, 0x30, 0}).End();
  ASSERT_TRUE(Load(BuildSmf(96, {a, b})));
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(1800);
  EXPECT_EQ(
      lines(),
      Concat({{Line(100, "C0 05"), Line(100, "B0 07 50"), Line(100, "F0 7E 7F 09 01 F7"),
               Line(100, "90 3C 64"), Line(600, "80 3C 00"), Line(600, "91 30 64"),
               Line(600, "90 40 64"), Line(1100, "80 40 00"), Line(1100, "81 30 00")},
              // The silent replay sends only the system exclusive message; the set-up
              // carries the program and volume it set.
              {Line(1101, "F0 7E 7F 09 01 F7")},
              ChannelSetUp(1101, 5, 0x50),
              {Line(1201, "80 3C 00"), Line(1201, "91 30 64"), Line(1201, "90 40 64"),
               Line(1701, "80 40 00"), Line(1701, "81 30 00"), Line(1702, "F0 7E 7F 09 01 F7")},
              ChannelSetUp(1702, 5, 0x50)}));
}

TEST_F(MidiPlayerTest, LoadStopsFirstAndAnUnreadableFileKeepsTheOldSong) {
  SmfTrack t;
  t.Event(0, {0x90, 0x3C, 0x64}).End(960);
  ASSERT_TRUE(Load(BuildSmf(96, {t})));
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(200);
  EXPECT_FALSE(player.Load(nullptr, 0));  // what the command passes when the file is missing
  EXPECT_EQ(player.lastLoadError(), MidiFileError::Empty);
  EXPECT_EQ(lines(), Concat({{Line(100, "90 3C 64")}, Silence(200)}));

  out.ClearLines();
  EXPECT_TRUE(player.isLoaded());
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(400);
  EXPECT_EQ(lines(), (Lines{Line(300, "90 3C 64")}));

  out.ClearLines();
  const uint8_t damaged[] = {'M', 'T', 'h', 'd', 0,   0,   0, 6, 0, 0, 0, 1,
                             0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, 9, 0};
  EXPECT_FALSE(player.Load(damaged, sizeof damaged));
  EXPECT_EQ(player.lastLoadError(), MidiFileError::ChunkOverrun);
  EXPECT_FALSE(player.isLoaded());
  EXPECT_FALSE(player.Play());
  time.AdvanceTo(2000);
  EXPECT_EQ(lines(), Silence(400));
}

TEST_F(MidiPlayerTest, ADeviceThatWillNotOpenLeavesTheSongSilent) {
  out.SetOpenFails(true);
  SmfTrack t;
  t.Event(0, {0x90, 0x3C, 0x64}).Sysex(0, {0x41, 0xF7}).End(96);
  ASSERT_TRUE(Load(BuildSmf(96, {t})));
  ASSERT_TRUE(player.Play());
  time.AdvanceTo(2000);  // plays through twice, retrying the device at each restart
  EXPECT_TRUE(player.isPlaying());
  player.Stop();
  EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace tsumugi
