/*
 * Forwards MIDI calls to an output made by the first Open; until then, or when none could be made,
 * messages return false and Reset and Close do nothing.
 */
#include "platform/modules/module_midi_out.h"

namespace tsumugi {

ModuleMidiOut::ModuleMidiOut(std::function<std::unique_ptr<MidiOut>()> make)
    : make_(std::move(make)) {}

ModuleMidiOut::~ModuleMidiOut() = default;

bool ModuleMidiOut::Open(int32_t device) {
  if (make_) {
    out_ = make_();
    // Dropped even when it gave null, so a later Open does not try again.
    make_ = nullptr;
  }
  return out_ && out_->Open(device);
}

void ModuleMidiOut::Reset() {
  if (out_) out_->Reset();
}

void ModuleMidiOut::Close() {
  if (out_) out_->Close();
}

bool ModuleMidiOut::ShortMessage(uint32_t message) { return out_ && out_->ShortMessage(message); }

bool ModuleMidiOut::LongMessage(const uint8_t* data, size_t size) {
  return out_ && out_->LongMessage(data, size);
}

}  // namespace tsumugi
