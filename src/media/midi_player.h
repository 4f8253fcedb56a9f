// The background-music player: sends a MidiSequence to the MIDI output from a 1 ms periodic
// timer, following tempo changes, looping back to the "L" marker, catching up after stalls and
// silencing every channel on stop.
//
// Threads: Load, Play and Stop run on the main thread, the timer body on the timer's thread.
// One lock guards the playback state, the port and the sequence: every tick holds it from start
// to end, and so does every main-thread call while it touches them. Stop detaches the timer and
// silences under the lock, so no tick starts after it, and waits for the timer only once it has
// let go of the lock, which a tick in progress may be waiting for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_buffer.h"
#include "media/midi_out_port.h"
#include "media/midi_sequence.h"
#include "media/midi_timer.h"
#include "platform/platform.h"

namespace tsumugi {

struct MidiChannelState {
  uint8_t program = 0;
  uint8_t bank = 0;      // controller 0
  uint8_t pan = 64;      // controller 10
  uint8_t reverb = 0;    // controller 91
  uint8_t chorus = 0;    // controller 93
  uint8_t volume = 100;  // controller 7
};

class MidiPlayer : public MidiTimer {
 public:
  static constexpr uint32_t kDefaultTempo = 500000;  // microseconds per quarter note
  static constexpr uint32_t kLeadInMs = 50;          // waited twice: 100 ms before the music
  static constexpr uint32_t kMaxTicksPerCall = 100;
  static constexpr int32_t kMidiMapper = -1;

  MidiPlayer(MidiOut& out, PeriodicTimer& timer, Clock& clock);
  ~MidiPlayer() override;

  // Stops, then builds the sequence from a whole file. An empty buffer (the file could not be
  // read, or is empty) keeps the previous sequence; a damaged file leaves none.
  // The largest MIDI file read: real ones take kilobytes.
  static constexpr size_t kMaxFileSize = size_t{16} << 20;
  bool Load(const uint8_t* data, size_t size);
  bool Load(const ByteBuffer& file) { return Load(file.data(), file.size()); }
  // Starts the loaded sequence from its beginning; false if none is loaded.
  bool Play();
  // Silences all channels and closes the device; the sequence stays loaded.
  bool Stop();
  void SetLoop(bool loop);

  bool loop() const;
  bool isLoaded() const { return loaded_; }
  MidiFileError lastLoadError() const { return lastLoadError_; }
  const MidiSequence& sequence() const { return sequence_; }
  // Whether playback is under way (from Play until the song ends without loop, or Stop).
  bool isPlaying() const;

 protected:
  void OnTimer() override;

 private:
  void ResetPlayback();
  void RestartClock();
  void RunTick();
  void ProcessEvents();
  void HandleEntry();
  void LoopRestart();
  void Resume();
  void Finish();
  void EndPlayback();
  void SendChannelSetUp();
  void Silence();
  void ResetChannels();

  MidiOutPort port_;
  Clock& clock_;
  MidiSequence sequence_;
  bool loaded_ = false;
  MidiFileError lastLoadError_ = MidiFileError::None;

  uint32_t tempo_ = kDefaultTempo;
  uint64_t tickScale_ = 0;  // division x 1000
  uint32_t startTime_ = 0;
  uint32_t elapsed_ = 0;
  uint64_t processedTicks_ = 0;
  uint32_t waitTicks_ = 0;
  bool leadInPending_ = false;
  uint32_t leadInBase_ = 0;
  MidiChannelState channels_[16];
  bool seeking_ = false;
  bool late_ = false;

  bool loop_ = true;
  // Raised by Play, lowered by whichever thread silences and closes the port, so that exactly
  // one of them does.
  bool active_ = false;
};

}  // namespace tsumugi
