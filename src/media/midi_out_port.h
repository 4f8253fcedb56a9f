// The player's MIDI output handle: which device it was opened for, and the calls the player
// makes on it. Messages sent while it is closed are dropped, so a device that failed to open
// just leaves the music silent.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/audio.h"

namespace tsumugi {

class MidiOutPort {
 public:
  explicit MidiOutPort(MidiOut& out) : out_(out) {}

  // Keeps a handle already open for the same device; otherwise closes it and opens `device`.
  bool Open(int32_t device);
  // Resets and closes; returns whether a handle was open.
  bool Close();
  bool ShortMessage(uint32_t message);
  bool LongMessage(const uint8_t* data, size_t size);

  bool isOpen() const { return open_; }
  int32_t device() const { return device_; }

 private:
  MidiOut& out_;
  bool open_ = false;
  int32_t device_ = -1;
};

}  // namespace tsumugi
