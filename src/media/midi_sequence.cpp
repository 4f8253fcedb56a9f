#include "media/midi_sequence.h"

#include <algorithm>
#include <queue>

namespace tsumugi {

namespace {

constexpr uint8_t kSysex = 0xF0;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kActiveSensing = 0xFE;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kMetaMarker = 0x06;

uint32_t ReadBE16(const uint8_t* p) { return uint32_t{p[0]} << 8 | p[1]; }
uint32_t ReadBE32(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3];
}

struct TrackEvent {
  uint8_t status = 0;
  uint8_t data1 = 0;  // for meta events, the meta type
  uint8_t data2 = 0;
  const uint8_t* payload = nullptr;  // system exclusive bytes or meta data
  size_t payloadSize = 0;
};

// Reads one track chunk. Lengths that run past the end of the track are cut at its end and
// bytes beyond it read as 0, so a damaged track just ends early.
class TrackReader {
 public:
  TrackReader(const uint8_t* begin, const uint8_t* end) : pos_(begin), end_(end) {}

  // A track counts as finished once fewer than two of its bytes are left.
  bool Active() const { return end_ - pos_ >= 2; }

  uint32_t ReadVarLen() {
    uint32_t value = 0;
    while (pos_ < end_) {
      uint8_t b = *pos_++;
      value = value << 7 | (b & 0x7F);
      if (!(b & 0x80)) break;
    }
    return value;
  }

  TrackEvent ReadEvent() {
    TrackEvent event;
    uint8_t b = pos_ < end_ ? *pos_ : 0;
    // Running status: every status byte, system exclusive and meta included, becomes the
    // running status, and a data byte repeats it.
    if (b >= 0x80) {
      running_ = b;
      ++pos_;
    }
    event.status = running_;
    if (running_ >= 0xC0 && running_ <= 0xDF) {
      event.data1 = NextByte();
    } else if (running_ == kSysex) {
      Take(ReadVarLen(), event);
    } else if (running_ == kMeta) {
      event.data1 = NextByte();
      Take(ReadVarLen(), event);
    } else if (running_ != kActiveSensing) {
      event.data1 = NextByte();
      event.data2 = NextByte();
    }
    return event;
  }

 private:
  uint8_t NextByte() { return pos_ < end_ ? *pos_++ : 0; }
  void Take(uint32_t length, TrackEvent& event) {
    size_t size = std::min<size_t>(length, static_cast<size_t>(end_ - pos_));
    event.payload = pos_;
    event.payloadSize = size;
    pos_ += size;
  }

  const uint8_t* pos_;
  const uint8_t* end_;
  uint8_t running_ = 0;
};

size_t EntriesFor(const TrackEvent& event) {
  if (event.status == kActiveSensing) return 0;
  if (event.status == kMeta && event.data1 == kMetaTempo) return 3;
  return 1;
}

bool IsFirstTrackMarker(size_t track, const TrackEvent& event) {
  return track == 0 && event.status == kMeta && event.data1 == kMetaMarker;
}

struct Counts {
  size_t entries = 0;
  size_t sysex = 0;
  size_t sysexBytes = 0;
  size_t markerBytes = 0;
};

void PreScan(size_t track, TrackReader reader, Counts& counts) {
  while (reader.Active()) {
    reader.ReadVarLen();
    TrackEvent event = reader.ReadEvent();
    counts.entries += EntriesFor(event);
    if (event.status == kSysex) {
      ++counts.sysex;
      counts.sysexBytes += event.payloadSize + 1;
    }
    if (IsFirstTrackMarker(track, event)) counts.markerBytes += event.payloadSize + 1;
  }
}

// The next event of one track, due at `time`. Events at one tick come out one per track per
// pass, tracks in file order: `round` counts the track's events already taken at this tick.
struct Due {
  uint64_t time;
  uint32_t round;
  uint32_t track;
  bool operator>(const Due& other) const {
    if (time != other.time) return time > other.time;
    if (round != other.round) return round > other.round;
    return track > other.track;
  }
};

}  // namespace

const char* MidiFileErrorText(MidiFileError error) {
  switch (error) {
    case MidiFileError::None:
      return "no error";
    case MidiFileError::Empty:
      return "the file is empty";
    case MidiFileError::ShortHeader:
      return "the file is too short for a MIDI header";
    case MidiFileError::ChunkOverrun:
      return "a track chunk runs past the end of the file";
    case MidiFileError::ZeroDivision:
      return "the header gives 0 ticks per quarter note";
    case MidiFileError::TooManyEvents:
      return "too many events";
    case MidiFileError::TooManySysex:
      return "too many system exclusive events";
    case MidiFileError::MarkerTextTooLong:
      return "the marker texts are too long";
  }
  return "unknown error";
}

void MidiSequence::Clear() {
  division_ = 0;
  eventCount_ = 0;
  events_ = {};
  sysexBytes_ = {};
  sysexSpans_ = {};
  markerText_ = {};
  loopPoint_ = 0;
  index = 0;
  tickPosition = 0;
}

MidiFileError MidiSequence::Build(const uint8_t* data, size_t size) {
  Clear();
  if (size == 0) return MidiFileError::Empty;
  if (size < 14) return MidiFileError::ShortHeader;

  // The format word and the chunk identifiers are not examined: the header's track count and
  // the chunk lengths alone say where the tracks are.
  uint32_t trackCount = ReadBE16(data + 10);
  uint16_t division = static_cast<uint16_t>(ReadBE16(data + 12));
  std::vector<TrackReader> tracks;
  tracks.reserve(trackCount);
  uint64_t pos = 8 + uint64_t{ReadBE32(data + 4)};
  for (uint32_t i = 0; i < trackCount; ++i) {
    if (pos + 8 > size) return MidiFileError::ChunkOverrun;
    uint64_t end = pos + 8 + ReadBE32(data + pos + 4);
    if (end > size) return MidiFileError::ChunkOverrun;
    tracks.emplace_back(data + pos + 8, data + end);
    pos = end;
  }
  if (division == 0) return MidiFileError::ZeroDivision;

  Counts counts;
  for (size_t t = 0; t < tracks.size(); ++t) PreScan(t, tracks[t], counts);
  if (counts.entries > kMaxEntries) return MidiFileError::TooManyEvents;
  if (counts.sysex > 0x10000) return MidiFileError::TooManySysex;
  if (counts.markerBytes > 0x10000) return MidiFileError::MarkerTextTooLong;

  events_.assign(counts.entries + kSpareEntries, MidiEvent{});
  sysexSpans_.reserve(counts.sysex);
  sysexBytes_.reserve(counts.sysexBytes);
  markerText_.reserve(counts.markerBytes);

  std::priority_queue<Due, std::vector<Due>, std::greater<Due>> due;
  for (uint32_t t = 0; t < tracks.size(); ++t) {
    if (tracks[t].Active()) due.push({tracks[t].ReadVarLen(), 0, t});
  }

  uint64_t now = 0;
  size_t firstAtNow = 0;  // index of the first entry at tick `now`
  // Ticks not yet given to an entry. An event that makes no entry (0xFE) leaves its time to the
  // next entry instead of losing it.
  uint64_t pendingDelta = 0;
  auto emit = [&](uint8_t status, uint8_t data1, uint8_t data2, uint8_t data3) {
    MidiEvent& entry = events_[eventCount_++];
    entry.delta = static_cast<uint32_t>(std::min<uint64_t>(pendingDelta, kEndDelta));
    pendingDelta = 0;
    entry.status = status;
    entry.data1 = data1;
    entry.data2 = data2;
    entry.data3 = data3;
  };

  while (!due.empty()) {
    Due next = due.top();
    due.pop();
    if (next.time != now) {
      pendingDelta += next.time - now;
      now = next.time;
      firstAtNow = eventCount_;
    }
    TrackReader& reader = tracks[next.track];
    TrackEvent event = reader.ReadEvent();

    // The pre-scan counted exactly these entries; the check only keeps a miscount in bounds.
    if (eventCount_ + EntriesFor(event) <= counts.entries) {
      if (event.status == kSysex) {
        size_t index = sysexSpans_.size();
        sysexSpans_.push_back({sysexBytes_.size(), event.payloadSize + 1});
        sysexBytes_.push_back(kSysex);
        sysexBytes_.insert(sysexBytes_.end(), event.payload, event.payload + event.payloadSize);
        emit(kSysex, static_cast<uint8_t>(index), static_cast<uint8_t>(index >> 8), 0);
      } else if (event.status == kMeta && event.data1 == kMetaTempo) {
        // Microseconds per quarter note, most significant byte first.
        uint32_t tempo = 0;
        for (size_t i = 0; i < std::min<size_t>(event.payloadSize, 3); ++i) {
          tempo = tempo << 8 | event.payload[i];
        }
        emit(kMeta, kMetaTempo, 0, 0);
        emit(0, static_cast<uint8_t>(tempo), static_cast<uint8_t>(tempo >> 8), 0);
        emit(0, static_cast<uint8_t>(tempo >> 16), static_cast<uint8_t>(tempo >> 24), 0);
      } else if (IsFirstTrackMarker(next.track, event)) {
        size_t offset = markerText_.size();
        markerText_.insert(markerText_.end(), event.payload, event.payload + event.payloadSize);
        markerText_.push_back('\0');
        // The loop goes back to the start of the marker's tick, so that everything at that
        // tick sounds after the jump, whichever track it is in and wherever it merged.
        if (event.payloadSize == 1 && event.payload[0] == 'L') loopPoint_ = firstAtNow;
        emit(kMeta, kMetaMarker, static_cast<uint8_t>(offset), static_cast<uint8_t>(offset >> 8));
      } else if (event.status == kMeta) {
        emit(0, 0, 0, 0);
      } else if (event.status != kActiveSensing) {
        emit(event.status, event.data1, event.data2, 0);
      }
    }

    if (reader.Active()) {
      uint32_t delta = reader.ReadVarLen();
      due.push({now + delta, delta == 0 ? next.round + 1 : 0, next.track});
    }
  }

  events_[eventCount_].delta = kEndDelta;
  division_ = division;
  return MidiFileError::None;
}

}  // namespace tsumugi
