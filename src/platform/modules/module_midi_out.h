// A MIDI output whose back end is made the first time the game opens MIDI, so that its module
// is loaded only then. When it cannot be made, the output behaves as a missing device.
#pragma once

#include <functional>
#include <memory>

#include "platform/audio.h"

namespace tsumugi {

class ModuleMidiOut : public MidiOut {
 public:
  // `make` loads the module and makes the real output; null when there is none.
  explicit ModuleMidiOut(std::function<std::unique_ptr<MidiOut>()> make);
  ~ModuleMidiOut() override;

  bool Open(int32_t device) override;
  void Reset() override;
  void Close() override;
  bool ShortMessage(uint32_t message) override;
  bool LongMessage(const uint8_t* data, size_t size) override;

 private:
  std::function<std::unique_ptr<MidiOut>()> make_;
  std::unique_ptr<MidiOut> out_;
};

}  // namespace tsumugi
