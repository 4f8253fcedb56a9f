#include "media/midi_timer.h"

namespace tsumugi {

MidiTimer::~MidiTimer() {
  uint32_t id;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = Detach();
  }
  Release(id);
}

uint32_t MidiTimer::Start(uint32_t periodMs) {
  if (timerId_ != 0 && period_ == periodMs) return timerId_;
  // The platform timer replaces a running one; a call of the old one still under way finds
  // its id gone and does nothing.
  period_ = periodMs;
  timerId_ = timer_.Start(periodMs, &MidiTimer::Dispatch, this);
  return timerId_;
}

uint32_t MidiTimer::Detach() {
  uint32_t id = timerId_;
  timerId_ = 0;
  return id;
}

void MidiTimer::Release(uint32_t id) {
  if (id != 0) timer_.Kill(id);
}

void MidiTimer::Dispatch(void* context, uint32_t id) {
  auto* self = static_cast<MidiTimer*>(context);
  std::lock_guard<std::mutex> lock(self->mutex_);
  if (id == self->timerId_) self->OnTimer();
}

}  // namespace tsumugi
