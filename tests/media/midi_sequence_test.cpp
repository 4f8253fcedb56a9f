/*
 * Feeds small in-memory Standard MIDI Files to MidiSequence and compares the flat event list it
 * produces. Each test assembles bytes with the SMF builder or writes them by hand, passes them
 * through Build, and has Entries turn the result into text so that a mismatch shows up as readable
 * lines. The tests fix the merge order of tracks, how tempo, sysex and marker data are packed into
 * entries, and what happens to damaged or truncated input. Deltas in the expected lists count from
 * the previous merged entry, not from the previous event of the same track.
 */
#include "media/midi_sequence.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "media/smf_builder.h"

namespace tsumugi {
namespace {

using test::BuildSmf;
using test::SmfTrack;

// "delta status data1 data2 data3" per entry.
std::vector<std::string> Entries(const MidiSequence& seq) {
  std::vector<std::string> out;
  // The terminator that follows the last entry is not part of eventCount, so it does not appear in
  // the text.
  for (size_t i = 0; i < seq.eventCount(); ++i) {
    const MidiEvent& e = seq.events()[i];
    char line[40];
    // The longest line is a ten-digit delta and four fields of a space and two digits: 22
    // characters plus the terminating NUL, well inside the buffer.
    std::snprintf(line, sizeof line, "%u %02X %02X %02X %02X", e.delta, e.status, e.data1, e.data2,
                  e.data3);
    out.push_back(line);
  }
  return out;
}

// An empty vector may hand over a null pointer with size 0, which has to come back as an error.
MidiFileError Build(MidiSequence& seq, const std::vector<uint8_t>& file) {
  return seq.Build(file.data(), file.size());
}

TEST(MidiSequenceTest, SimultaneousEventsAlternateBetweenTracksOnePerPass) {
  SmfTrack a, b;
  a.Event(0, {0x90, 0x3C, 0x64}).Event(0, {0x90, 0x40, 0x64}).Event(10, {0x80, 0x3C, 0}).End();
  b.Event(0, {0x91, 0x30, 0x50}).Event(4, {0x81, 0x30, 0}).Event(0, {0x91, 0x32, 0x50}).End(6);
  MidiSequence seq;
  ASSERT_EQ(Build(seq, BuildSmf(96, {a, b})), MidiFileError::None);
  EXPECT_EQ(Entries(seq), (std::vector<std::string>{
                              "0 90 3C 64 00",  // tick 0, pass 1: track a, then track b
                              "0 91 30 50 00",
                              "0 90 40 64 00",  // tick 0, pass 2: a's second event
                              "4 81 30 00 00",  // tick 4
                              "0 91 32 50 00",
                              "6 80 3C 00 00",  // tick 10: a's note-off, then both ends
                              "0 00 00 00 00",
                              "0 00 00 00 00",
                          }));
  // One entry past the count must be readable: it carries kEndDelta as its delta and marks the end
  // of the list.
  EXPECT_EQ(seq.events()[seq.eventCount()].delta, MidiSequence::kEndDelta);
  EXPECT_EQ(seq.division(), 96);
  // Without a marker the loop point is the first entry.
  EXPECT_EQ(seq.loopPoint(), 0u);
}

TEST(MidiSequenceTest, TempoInAnyTrackBecomesThreeEntries) {
  SmfTrack a, b;
  a.Event(0, {0x90, 0x3C, 0x64}).End(200);
  b.Tempo(100, 0x0007A120).Meta(0, 0x51, {}).End();
  MidiSequence seq;
  ASSERT_EQ(Build(seq, BuildSmf(480, {a, b})), MidiFileError::None);
  // The tempo is split into 16-bit halves, low half first, each with its low byte first:
  // 0x0007A120 gives 20 A1, then 07 00. The two value entries have delta 0, so the time stays on
  // the FF 51 entry.
  EXPECT_EQ(Entries(seq), (std::vector<std::string>{
                              "0 90 3C 64 00",
                              "100 FF 51 00 00",  // 500000 = 0x0007A120
                              "0 00 20 A1 00",
                              "0 00 07 00 00",
                              "0 FF 51 00 00",  // no data bytes: tempo 0
                              "0 00 00 00 00",
                              "0 00 00 00 00",
                              "0 00 00 00 00",  // b's end
                              "100 00 00 00 00",
                          }));
}

TEST(MidiSequenceTest, RunningStatusRepeatsEveryKindOfStatus) {
  SmfTrack t;
  t.Event(0, {0x90, 0x3C, 0x64})
      .Event(1, {0x3E, 0x64})  // running note-on
      .Event(1, {0xC2, 0x05})  // program change: one data byte
      .Event(1, {0x07})        // running program change
      .Sysex(1, {0x41, 0xF7})
      .Event(1, {0x01, 0x7E})  // running status is F0 now: another sysex, length 1
      .Event(1, {0x91, 0x40, 0x10})
      .End();
  MidiSequence seq;
  ASSERT_EQ(Build(seq, BuildSmf(96, {t})), MidiFileError::None);
  EXPECT_EQ(Entries(seq), (std::vector<std::string>{
                              "0 90 3C 64 00",
                              "1 90 3E 64 00",
                              "1 C2 05 00 00",
                              "1 C2 07 00 00",
                              "1 F0 00 00 00",
                              "1 F0 01 00 00",
                              "1 91 40 10 00",
                              "0 00 00 00 00",
                          }));
  // The first data byte of an F0 entry is the message's index, here 0 and 1. The bytes themselves
  // are kept apart, with F0 in front and the length left out.
  ASSERT_EQ(seq.sysexCount(), 2u);
  EXPECT_EQ(std::vector<uint8_t>(seq.SysexData(0), seq.SysexData(0) + seq.SysexSize(0)),
            (std::vector<uint8_t>{0xF0, 0x41, 0xF7}));
  EXPECT_EQ(std::vector<uint8_t>(seq.SysexData(1), seq.SysexData(1) + seq.SysexSize(1)),
            (std::vector<uint8_t>{0xF0, 0x7E}));
}

TEST(MidiSequenceTest, MetaEventsAreNoOpsAndFirstTrackMarkersSetTheLoopPoint) {
  SmfTrack a, b;
  a.Text(0, 0x03, "Song")
      .Text(10, 0x06, "L")
      .Text(0, 0x06, "Chorus")
      .Text(10, 0x01, "x")
      .Text(0, 0x06, "L")  // the last "L" wins; the loop starts at the first entry of its tick
      .Text(0, 0x06, "LL")
      .End();
  b.Text(5, 0x06, "L").End();  // markers of other tracks are no-ops
  MidiSequence seq;
  ASSERT_EQ(Build(seq, BuildSmf(96, {a, b})), MidiFileError::None);
  EXPECT_EQ(Entries(seq), (std::vector<std::string>{
                              "0 00 00 00 00",   // sequence name
                              "5 00 00 00 00",   // b's marker
                              "0 00 00 00 00",   // b's end
                              "5 FF 06 00 00",   // "L" at offset 0
                              "0 FF 06 02 00",   // "Chorus"
                              "10 00 00 00 00",  // text "x"
                              "0 FF 06 09 00",   // "L"
                              "0 FF 06 0B 00",   // "LL"
                              "0 00 00 00 00",
                          }));
  // Entry 5 is the text "x", the first one at tick 20, although the deciding "L" is entry 6. The
  // "L" at tick 10 is overridden, and "LL" does not count as a loop marker.
  EXPECT_EQ(seq.loopPoint(), 5u);
  const std::vector<char>& text = seq.markerText();
  // Checked first so that memcmp cannot read past the vector. Each text keeps its NUL, so the
  // texts start at 0, 2, 9 and 11, the offsets in data1 of the FF 06 entries.
  ASSERT_EQ(text.size(), 14u);
  EXPECT_EQ(std::memcmp(text.data(), "L\0Chorus\0L\0LL\0", 14), 0);
}

TEST(MidiSequenceTest, ActiveSensingMakesNoEntryButKeepsItsTime) {
  SmfTrack t;
  t.Event(0, {0x90, 0x3C, 0x64}).Event(30, {0xFE}).Event(20, {0x80, 0x3C, 0}).End();
  MidiSequence seq;
  ASSERT_EQ(Build(seq, BuildSmf(96, {t})), MidiFileError::None);
  // The dropped event's 30 ticks are added to the next delta: 30 + 20 = 50.
  EXPECT_EQ(Entries(seq),
            (std::vector<std::string>{"0 90 3C 64 00", "50 80 3C 00 00", "0 00 00 00 00"}));
}

TEST(MidiSequenceTest, LongFirstDeltaAndFourByteDeltasAreKept) {
  SmfTrack t;
  // 0x0FFFFFFF is the largest value four 7-bit groups can hold, and 0x200000 the smallest that
  // needs four. With no End call, the list stops at the last note and has no entry for a track
  // end.
  t.Event(0x0FFFFFFF, {0x90, 0x3C, 0x64}).Event(0x200000, {0x80, 0x3C, 0});
  MidiSequence seq;
  ASSERT_EQ(Build(seq, BuildSmf(96, {t})), MidiFileError::None);
  EXPECT_EQ(Entries(seq),
            (std::vector<std::string>{"268435455 90 3C 64 00", "2097152 80 3C 00 00"}));
}

TEST(MidiSequenceTest, DamagedFilesAreRefusedAndLeaveNothing) {
  SmfTrack t;
  t.Event(0, {0x90, 0x3C, 0x64}).End();
  std::vector<uint8_t> good = BuildSmf(96, {t});

  std::vector<uint8_t> overrun = good;
  // Byte 21 is the low byte of the track length: the header chunk takes 14 bytes, then come a
  // four-byte identifier and a four-byte length.
  overrun[21] += 1;  // the track's length now runs one byte past the end
  std::vector<uint8_t> tooManyTracks = good;
  // Byte 11 is the low byte of the track count, so two tracks are announced and one is present.
  tooManyTracks[11] = 2;
  std::vector<uint8_t> zeroDivision = good;
  zeroDivision[12] = zeroDivision[13] = 0;
  std::vector<uint8_t> headerPastEnd = good;
  // Byte 7 is the low byte of the header length; 0xF0 puts the first chunk at 8 + 240 = 248.
  headerPastEnd[7] = 0xF0;  // the first chunk would start beyond the file

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    MidiFileError error;
  } cases[] = {
      {"empty", {}, MidiFileError::Empty},
      {"short header", {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, 0, 0, 1, 0}, MidiFileError::ShortHeader},
      {"chunk overrun", overrun, MidiFileError::ChunkOverrun},
      {"more tracks than chunks", tooManyTracks, MidiFileError::ChunkOverrun},
      {"first chunk past the end", headerPastEnd, MidiFileError::ChunkOverrun},
      {"zero division", zeroDivision, MidiFileError::ZeroDivision},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MidiSequence seq;
    // Filling the sequence first shows that a failed Build also discards the earlier content.
    ASSERT_EQ(Build(seq, good), MidiFileError::None);
    EXPECT_EQ(Build(seq, c.bytes), c.error);
    EXPECT_EQ(seq.eventCount(), 0u);
    EXPECT_EQ(seq.sysexCount(), 0u);
  }
}

TEST(MidiSequenceTest, LengthsPastTheTrackEndAreCutThere) {
  // In the sysex case 8F 7F means 15 * 128 + 127 = 2047 bytes, with one present. The endless delta
  // gathers groups 1 to 6 in 32 bits: the 1 is shifted out, and 2 * 2^28 + 3 * 2^21 + 4 * 2^14 + 5
  // * 128 + 6 = 543228550. Its event then takes the running status C0 and a zero data byte, while
  // a single leftover byte makes no entry.
  struct Case {
    const char* name;
    std::vector<uint8_t> track;
    std::vector<std::string> entries;
  } cases[] = {
      {"meta length",
       {0x00, 0x90, 0x3C, 0x64, 0x00, 0xFF, 0x01, 0x7F, 'a', 'b'},
       {"0 90 3C 64 00", "0 00 00 00 00"}},
      {"sysex length", {0x00, 0xF0, 0x8F, 0x7F, 0x41}, {"0 F0 00 00 00"}},
      {"note cut short", {0x05, 0x90, 0x3C}, {"5 90 3C 00 00"}},
      {"endless delta",
       {0x00, 0xC0, 0x01, 0x81, 0x82, 0x83, 0x84, 0x85, 0x86},
       {"0 C0 01 00 00", "543228550 C0 00 00 00"}},
      {"one byte left", {0x00, 0x90, 0x3C, 0x64, 0x00}, {"0 90 3C 64 00"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The chunk length matches the bytes that follow, so the chunk itself is accepted and just the
    // lengths inside it run over. It is written as one byte, which limits a case to 255 track
    // bytes.
    std::vector<uint8_t> file = {
        'M', 'T', 'h', 'd', 0,   0,   0,   6, 0, 0, 0,
        1,   0,   96,  'M', 'T', 'r', 'k', 0, 0, 0, static_cast<uint8_t>(c.track.size())};
    file.insert(file.end(), c.track.begin(), c.track.end());
    MidiSequence seq;
    ASSERT_EQ(Build(seq, file), MidiFileError::None);
    EXPECT_EQ(Entries(seq), c.entries);
  }
}

TEST(MidiSequenceTest, HeaderFieldsAreTakenAsWritten) {
  // Chunk identifiers and the format word are not looked at; an SMPTE division is read as
  // ticks per quarter note; the header may be longer than six bytes.
  std::vector<uint8_t> file = {'X', 'X', 'X',  'X',  0,    0,    0,    8,    0,    7,
                               0,   1,   0xE7, 0x28, 0,    0,    'J',  'u',  'n',  'k',
                               0,   0,   0,    4,    0x00, 0x90, 0x3C, 0x64, 'M',  'T',
                               'r', 'k', 0,    0,    0,    4,    0x00, 0x91, 0x3C, 0x64};
  MidiSequence seq;
  ASSERT_EQ(Build(seq, file), MidiFileError::None);
  EXPECT_EQ(seq.division(), 0xE728);
  // With a header length of 8 the first chunk starts at byte 16, so "Junk" is the one announced
  // track. The "MTrk" chunk behind it lies beyond the count, and its 91 note is left out.
  EXPECT_EQ(Entries(seq), (std::vector<std::string>{"0 90 3C 64 00"}));
}

}  // namespace
}  // namespace tsumugi
