// A Standard MIDI File merged into one time-ordered list of fixed-size events, built once per
// file so that the 1 ms timer only walks an array: no parsing, allocation or file access there.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tsumugi {

// One entry of the merged list.
//  - status 0xF0: system exclusive; data1 | data2 << 8 indexes the system exclusive table.
//  - status 0xFF, data1 0x51: tempo; the next two entries (delta 0, status 0) carry the low and
//    the high 16 bits of the microseconds per quarter note in data1 | data2 << 8.
//  - status 0xFF, data1 0x06: a marker of the first track; data2 | data3 << 8 is the offset of
//    its text in the marker text area.
//  - status 0: no operation (every other meta event keeps an entry so that its delta counts).
//  - otherwise a channel or system message with its one or two data bytes.
struct MidiEvent {
  uint32_t delta = 0;  // ticks since the previous entry
  uint8_t status = 0;
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  uint8_t data3 = 0;
};
static_assert(sizeof(MidiEvent) == 8);

enum class MidiFileError {
  None,
  Empty,              // no bytes at all
  ShortHeader,        // fewer than the 14 bytes of the header
  ChunkOverrun,       // a track chunk would end beyond the end of the file
  ZeroDivision,       // 0 ticks per quarter note: no tick could ever become due
  TooManyEvents,      // more entries than the player can hold
  TooManySysex,       // more system exclusive events than a 16-bit index reaches
  MarkerTextTooLong,  // the first track's marker texts exceed a 16-bit offset
};

// A short English text for the diagnostic log.
const char* MidiFileErrorText(MidiFileError error);

class MidiSequence {
 public:
  static constexpr uint32_t kEndDelta = 0xFFFFFFFF;  // delta of the entry after the last
  static constexpr size_t kSpareEntries = 1000;
  static constexpr size_t kMaxEntries = size_t{1} << 24;

  // Clears the sequence, then builds it from a whole file. On failure it stays empty.
  MidiFileError Build(const uint8_t* data, size_t size);
  void Clear();

  uint16_t division() const { return division_; }
  size_t eventCount() const { return eventCount_; }
  // eventCount() entries, then one whose delta is kEndDelta.
  const MidiEvent* events() const { return events_.data(); }
  size_t sysexCount() const { return sysexSpans_.size(); }
  // System exclusive message i as sent: 0xF0 followed by the bytes stored in the file.
  const uint8_t* SysexData(size_t i) const { return sysexBytes_.data() + sysexSpans_[i].offset; }
  size_t SysexSize(size_t i) const { return sysexSpans_[i].size; }
  // The NUL-terminated texts of the first track's markers, back to back.
  const std::vector<char>& markerText() const { return markerText_; }
  // Where a looping song starts again: the index of the first entry at the tick of the first
  // track's last marker whose text is exactly "L". 0 = none (the song restarts from the top).
  size_t loopPoint() const { return loopPoint_; }

  // Playback position, advanced by the player.
  size_t index = 0;           // the next entry
  uint64_t tickPosition = 0;  // sum of the deltas of the entries passed

 private:
  struct Span {
    size_t offset;
    size_t size;
  };

  uint16_t division_ = 0;
  size_t eventCount_ = 0;
  std::vector<MidiEvent> events_;
  std::vector<uint8_t> sysexBytes_;
  std::vector<Span> sysexSpans_;
  std::vector<char> markerText_;
  size_t loopPoint_ = 0;
};

}  // namespace tsumugi
