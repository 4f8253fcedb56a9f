// The sound services: the MIDI output (midiOut*), the 1 ms periodic timer (timeSetEvent) and the
// one audio output every sound is mixed into. Like platform.h, these speak only plain types, so
// the engine above this folder never sees a library header.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tsumugi {

// midiOutOpen, midiOutShortMsg, midiOutLongMsg, midiOutReset, midiOutClose. The player opens and
// closes it on its own thread and sends messages from the timer thread, never both at once.
class MidiOut {
 public:
  virtual ~MidiOut() = default;
  // `device` -1 is the system's default synthesizer (the MIDI mapper). False: nothing plays.
  virtual bool Open(int32_t device) = 0;
  // Silences every sounding note on all channels.
  virtual void Reset() = 0;
  virtual void Close() = 0;
  // One channel or system message packed as status | data1 << 8 | data2 << 16.
  virtual bool ShortMessage(uint32_t message) = 0;
  // One system exclusive message in full, F0 ... F7.
  virtual bool LongMessage(const uint8_t* data, size_t size) = 0;
};

// How many bytes of a packed short message are meant, going by its status byte.
inline size_t MidiShortMessageLength(uint8_t status) {
  if (status < 0xF0) return (status & 0xE0) == 0xC0 ? 2 : 3;
  if (status == 0xF1 || status == 0xF3) return 2;
  if (status == 0xF2) return 3;
  return 1;
}

// timeSetEvent(TIME_PERIODIC) and timeKillEvent for one timer at a time.
class PeriodicTimer {
 public:
  // Runs on the timer's own thread; `id` is the value Start returned for this timer.
  using Callback = void (*)(void* context, uint32_t id);

  virtual ~PeriodicTimer() = default;
  // Calls `callback` every `periodMs` milliseconds from now on, replacing a running timer.
  // Returns the new timer's id, never 0 (0 = it could not be started). Safe to call from
  // inside the callback.
  virtual uint32_t Start(uint32_t periodMs, Callback callback, void* context) = 0;
  // No call for `id` begins after this returns. From any other thread than the timer's it also
  // waits for a call in progress to return; from inside the callback it just stops the timer.
  virtual void Kill(uint32_t id) = 0;
};

enum class SampleType { Int16, Float32 };

struct AudioFormat {
  int32_t rate = 0;      // frames per second
  int32_t channels = 2;  // 1 or 2, interleaved
  SampleType sample = SampleType::Float32;
};

// One sound the mixer pulls from its audio thread: the MIDI synthesizer, the MP3 stream, the CD
// track, the movie's sound, the wave sound.
class AudioSource {
 public:
  virtual ~AudioSource() = default;
  // Fixed for the source's lifetime; the mixer converts it to the device's format and rate.
  virtual AudioFormat Format() const = 0;
  // Writes up to `frames` frames in Format() to `out` and returns how many it wrote; fewer than
  // asked means nothing more for now, and the mixer fills the rest with silence. Runs on the
  // audio thread: it must not block or wait for the main thread.
  virtual size_t Read(void* out, size_t frames) = 0;
};

// What a sound is, for the player's volume controls.
enum class AudioGroup : int32_t { Music = 0, Sounds = 1, Movies = 2 };
constexpr int32_t kAudioGroups = 3;

// The player's volumes, in percent (0 silences a group). The mixer and the headless audio log
// take them; a game never does.
class VolumeControl {
 public:
  virtual ~VolumeControl() = default;
  virtual void SetVolume(AudioGroup group, int32_t percent) = 0;
};

// The one audio output. Sources are summed in floating point and the sum saturates at full
// scale, so loud moments clip instead of wrapping around.
class AudioMixer {
 public:
  virtual ~AudioMixer() = default;
  // Opens the device on first use and keeps it open; later calls only report whether it is.
  virtual bool Open() = 0;
  // The device's frame rate once open, else 0.
  virtual int32_t DeviceRate() const = 0;
  // Starts pulling `source` (which must stay alive until it is removed). Opens the device.
  virtual bool AddSource(AudioSource* source, AudioGroup group = AudioGroup::Music) = 0;
  // After this returns the audio thread no longer touches `source`.
  virtual void RemoveSource(AudioSource* source) = 0;
};

}  // namespace tsumugi
