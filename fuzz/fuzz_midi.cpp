// The MIDI loader and player on arbitrary bytes: the sequence built from them must hold its
// invariants, and a player must walk it on the virtual clock, loop and stop without reading
// outside its arrays.
#include <cstddef>
#include <cstdint>

#include "media/midi_player.h"
#include "media/midi_sequence.h"
#include "platform/headless/recording_midi_out.h"
#include "platform/headless/virtual_periodic_timer.h"

namespace {

using namespace tsumugi;

class FuzzClock : public Clock {
 public:
  FuzzClock() : timer(*this) {}
  uint32_t Now() override { return now; }
  void Sleep(uint32_t ms) override { timer.AdvanceClock(now, now + ms); }
  LocalTime GetLocalTime() override { return {}; }
  uint32_t now = 0;
  VirtualPeriodicTimer timer;
};

void Check(bool condition) {
  if (!condition) __builtin_trap();
}

void CheckSequence(const MidiSequence& seq) {
  const MidiEvent* events = seq.events();
  size_t count = seq.eventCount();
  if (count == 0 && seq.division() == 0) return;  // refused
  Check(events[count].delta == MidiSequence::kEndDelta);
  Check(seq.loopPoint() <= count);
  for (size_t i = 0; i < count; ++i) {
    const MidiEvent& e = events[i];
    if (e.status == 0xF0) {
      size_t index = e.data1 | size_t{e.data2} << 8;
      Check(index < seq.sysexCount());
      Check(seq.SysexSize(index) >= 1 && seq.SysexData(index)[0] == 0xF0);
    } else if (e.status == 0xFF && e.data1 == 0x51) {
      Check(i + 2 < count && events[i + 1].delta == 0 && events[i + 2].delta == 0);
      i += 2;
    } else if (e.status == 0xFF && e.data1 == 0x06) {
      size_t offset = e.data2 | size_t{e.data3} << 8;
      Check(offset < seq.markerText().size());
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MidiSequence seq;
  seq.Build(data, size);
  CheckSequence(seq);

  FuzzClock clock;
  RecordingMidiOut out(clock);
  MidiPlayer player(out, clock.timer, clock);
  if (player.Load(data, size)) {
    player.SetLoop(true);
    player.Play();
    clock.timer.AdvanceClock(clock.now, 3000);
    player.Stop();
  }
  return 0;
}
