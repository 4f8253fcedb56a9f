/*
 * Dispatch runs OnTimer only for calls whose id matches the atomic timerId_.
 */
#include "media/midi_timer.h"

namespace tsumugi {

MidiTimer::~MidiTimer() { Kill(); }

uint32_t MidiTimer::Start(uint32_t periodMs) {
  uint32_t running = timerId_.load();
  if (running != 0 && period_.load() == periodMs) return running;
  Kill();
  period_.store(periodMs);
  uint32_t id = timer_.Start(periodMs, &MidiTimer::Dispatch, this);
  // Until this store timerId_ is 0, so Dispatch skips the new timer's early calls.
  timerId_.store(id);
  return id;
}

void MidiTimer::Kill() {
  // The exchange hands the id to one caller, so simultaneous kills release it once.
  uint32_t id = timerId_.exchange(0);
  if (id != 0) timer_.Kill(id);
}

void MidiTimer::Dispatch(void* context, uint32_t id) {
  auto* self = static_cast<MidiTimer*>(context);
  if (self->busy_.exchange(true)) return;
  if (id == self->timerId_.load()) self->OnTimer();
  self->busy_.store(false);
}

}  // namespace tsumugi
