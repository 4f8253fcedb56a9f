// Small Standard MIDI Files made byte by byte for tests.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

namespace tsumugi::test {

// Builds a Standard MIDI File in memory so that a test can spell out its notes and times in code.
// A track appends encoded events to one byte vector in call order, and each event starts with its
// delta time as a variable-length number. BuildSmf then writes the header and wraps each track's
// bytes in a chunk that carries their length. No end-of-track event is added on the way, so a
// track that needs one must call End last.
class SmfTrack {
 public:
  // A delta time, then the bytes as given (status included, or not for running status).
  SmfTrack& Event(uint32_t delta, std::initializer_list<uint8_t> bytes) {
    VarLen(delta);
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  SmfTrack& Meta(uint32_t delta, uint8_t type, const std::vector<uint8_t>& data) {
    VarLen(delta);
    bytes_.push_back(0xFF);
    bytes_.push_back(type);
    VarLen(static_cast<uint32_t>(data.size()));
    bytes_.insert(bytes_.end(), data.begin(), data.end());
    return *this;
  }
  SmfTrack& Text(uint32_t delta, uint8_t type, const std::string& text) {
    return Meta(delta, type, std::vector<uint8_t>(text.begin(), text.end()));
  }
  SmfTrack& Tempo(uint32_t delta, uint32_t microseconds) {
    return Meta(delta, 0x51,
                {static_cast<uint8_t>(microseconds >> 16), static_cast<uint8_t>(microseconds >> 8),
                 static_cast<uint8_t>(microseconds)});
  }
  // F0, the length, then `body` (which normally ends with F7).
  SmfTrack& Sysex(uint32_t delta, const std::vector<uint8_t>& body) {
    VarLen(delta);
    bytes_.push_back(0xF0);
    VarLen(static_cast<uint32_t>(body.size()));
    bytes_.insert(bytes_.end(), body.begin(), body.end());
    return *this;
  }
  SmfTrack& End(uint32_t delta = 0) { return Meta(delta, 0x2F, {}); }
  SmfTrack& Raw(std::initializer_list<uint8_t> bytes) {
    bytes_.insert(bytes_.end(), bytes);
    return *this;
  }
  // Seven bits go into each byte, highest group first, with the top bit set on all but the last.
  // For 200 the groups are 0x48 and 1, so 0x81 0x48 is written. Zero still gives one 0x00 byte,
  // and 32 bits never need more than five groups.
  void VarLen(uint32_t value) {
    uint8_t groups[5];
    int n = 0;
    do {
      groups[n++] = value & 0x7F;
      value >>= 7;
    } while (value != 0);
    while (n > 1) bytes_.push_back(groups[--n] | 0x80);
    bytes_.push_back(groups[0]);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

inline void AppendBE(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline std::vector<uint8_t> BuildSmf(uint16_t division, const std::vector<SmfTrack>& tracks) {
  std::vector<uint8_t> out = {'M', 'T', 'h', 'd'};
  AppendBE(out, 6, 4);
  // Format 1 is for several simultaneous tracks; a single track, or none, gives format 0.
  AppendBE(out, tracks.size() > 1 ? 1 : 0, 2);
  AppendBE(out, static_cast<uint32_t>(tracks.size()), 2);
  AppendBE(out, division, 2);
  for (const SmfTrack& track : tracks) {
    out.insert(out.end(), {'M', 'T', 'r', 'k'});
    AppendBE(out, static_cast<uint32_t>(track.bytes().size()), 4);
    out.insert(out.end(), track.bytes().begin(), track.bytes().end());
  }
  return out;
}

}  // namespace tsumugi::test
