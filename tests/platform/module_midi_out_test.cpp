// A MIDI output made on the game's first Open, as its module is loaded only then.
#include "platform/modules/module_midi_out.h"

#include <gtest/gtest.h>

#include <vector>

namespace tsumugi {
namespace {

// Writes into the test's own vector, because ModuleMidiOut owns this object and the test cannot
// reach it. The vector must outlive the output.
class ListMidiOut : public MidiOut {
 public:
  explicit ListMidiOut(std::vector<uint32_t>& sent) : sent_(sent) {}
  bool Open(int32_t) override { return true; }
  void Reset() override {}
  void Close() override {}
  bool ShortMessage(uint32_t message) override {
    sent_.push_back(message);
    return true;
  }
  bool LongMessage(const uint8_t*, size_t) override { return true; }

 private:
  std::vector<uint32_t>& sent_;
};

TEST(ModuleMidiOutTest, MakesTheOutputOnTheFirstOpenOnly) {
  int made = 0;
  std::vector<uint32_t> sent;
  ModuleMidiOut out([&]() -> std::unique_ptr<MidiOut> {
    ++made;
    return std::make_unique<ListMidiOut>(sent);
  });
  EXPECT_EQ(made, 0);
  // Before the first Open there is no output, so the message is dropped and not kept for later:
  // sent holds only the second one at the end.
  EXPECT_FALSE(out.ShortMessage(0x90));
  ASSERT_TRUE(out.Open(-1));
  out.Close();
  ASSERT_TRUE(out.Open(-1));
  // A short message has its status in the lowest byte: 0x90 is note on, 0x3C the key and 0x64 the
  // velocity.
  EXPECT_TRUE(out.ShortMessage(0x643C90));
  EXPECT_EQ(made, 1);
  EXPECT_EQ(sent, std::vector<uint32_t>{0x643C90});
}

TEST(ModuleMidiOutTest, WithoutItsModuleItIsAMissingDevice) {
  int asked = 0;
  ModuleMidiOut out([&]() -> std::unique_ptr<MidiOut> {
    ++asked;
    return nullptr;
  });
  EXPECT_FALSE(out.Open(-1));
  EXPECT_FALSE(out.Open(-1));
  EXPECT_FALSE(out.ShortMessage(0x90));
  const uint8_t reset[] = {0xF0, 0x7E, 0x7F, 0x09, 0x01, 0xF7};
  EXPECT_FALSE(out.LongMessage(reset, sizeof reset));
  out.Reset();
  out.Close();
  // The failed first attempt is remembered, so the second Open fails without asking again.
  EXPECT_EQ(asked, 1);
}

}  // namespace
}  // namespace tsumugi
