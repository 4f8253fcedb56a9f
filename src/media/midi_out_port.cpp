/*
 * One flag, the result of the last device open, gates messages and closing alike.
 */
#include "media/midi_out_port.h"

namespace tsumugi {

bool MidiOutPort::Open(int32_t device) {
  if (open_ && device_ == device) return true;
  Close();
  // Kept even when opening fails; open_ is then false, so the next call tries again.
  device_ = device;
  open_ = out_.Open(device);
  return open_;
}

bool MidiOutPort::Close() {
  if (!open_) return false;
  out_.Reset();
  out_.Close();
  open_ = false;
  return true;
}

bool MidiOutPort::ShortMessage(uint32_t message) { return open_ && out_.ShortMessage(message); }

bool MidiOutPort::LongMessage(const uint8_t* data, size_t size) {
  return open_ && out_.LongMessage(data, size);
}

}  // namespace tsumugi
