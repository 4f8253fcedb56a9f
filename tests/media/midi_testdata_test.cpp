#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "media/midi_player.h"
#include "media/virtual_time.h"
#include "platform/headless/recording_midi_out.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

std::vector<uint8_t> ReadAll(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

struct Played {
  MidiFileError error = MidiFileError::None;
  size_t noteOns = 0;      // note-ons with a velocity
  uint32_t lastTime = 0;   // of the last message
  bool wellFormed = true;  // every line "TIME XX ..." with times in order
};

// Plays the whole file once on the virtual clock and sums up what was sent.
Played Play(const std::vector<uint8_t>& file) {
  test::VirtualTime time;
  RecordingMidiOut out(time);
  out.SetKeepLines(true);
  MidiPlayer player(out, time.timer(), time);
  Played result;
  if (!player.Load(file.data(), file.size())) {
    result.error = player.lastLoadError();
    return result;
  }
  player.SetLoop(false);
  player.Play();
  // Long enough for the longest file of the set; a finished song stops the timer, after which
  // the clock moves in one step.
  time.AdvanceTo(4000000);
  EXPECT_FALSE(player.isPlaying());
  uint32_t previous = 0;
  for (const std::string& line : out.lines()) {
    char* rest = nullptr;
    uint32_t t = static_cast<uint32_t>(std::strtoul(line.c_str(), &rest, 10));
    std::vector<unsigned> bytes;
    while (*rest == ' ') {
      char* next = nullptr;
      unsigned long b = std::strtoul(rest + 1, &next, 16);
      if (next != rest + 3 || b > 0xFF) break;
      bytes.push_back(static_cast<unsigned>(b));
      rest = next;
    }
    result.wellFormed &= *rest == '\0' && !bytes.empty() && t >= previous;
    previous = t;
    if (bytes.size() == 3 && (bytes[0] & 0xF0) == 0x90 && bytes[2] != 0) ++result.noteOns;
  }
  result.lastTime = previous;
  return result;
}

// Note-ons and length (ms) that INDEX.md gives for the files its own parser read cleanly.
struct Known {
  const char* name;
  size_t noteOns;
  uint32_t lengthMs;
};
constexpr Known kKnown[] = {
    {"test-2-tracks-type-0.mid", 16, 4500},
    {"test-2-tracks-type-2.mid", 16, 4500},
    {"test-all-gm-sounds.mid", 512, 352000},
    {"test-all-gs-sounds.mid", 5044, 3467750},
    {"test-all-xg-sounds.mid", 4560, 3135000},
    {"test-control-00-20-bank-select.mid", 8, 5500},
    {"test-control-41-portamento.mid", 8, 7000},
    {"test-control-7c-omni-mode-off.mid", 0, 500},
    {"test-control-7e-mono-mode-on.mid", 0, 500},
    {"test-corrupt-file-extra-byte.mid", 8, 4000},
    {"test-gm2-doggy-78-00-38-4c.mid", 3, 1500},
    {"test-gs-doggy-01-00-7b.mid", 3, 1500},
    {"test-multichannel-chords-0.mid", 24, 4000},
    {"test-multichannel-chords-2.mid", 24, 4000},
    {"test-note-on-velocity.mid", 9, 4500},
    {"test-rpn-00-01-fine-tuning.mid", 25, 12500},
    {"test-rpn-00-05-modulation-depth-range.mid", 5, 17000},
    {"test-silence-end-of-track.mid", 0, 5000},
    {"test-smpte-offset.mid", 8, 4000},
    {"test-sysex-7e-09-01-gm1-enable.mid", 0, 500},
    {"test-sysex-7e-09-03-gm2-enable.mid", 0, 500},
    {"test-sysex-7f-04-04-master-coarse-tuning.mid", 8, 4000},
    {"test-sysex-gs-40-1x-15-drum-part-change.mid", 8, 6000},
    {"test-vlq-2-byte.mid", 8, 4000},
    {"test-vlq-4-byte.mid", 8, 4000},
    {"test-xg-doggy-7e-00-00-54.mid", 3, 1500},
};

TEST(MidiTestDataTest, EveryFilePlaysToItsEndOrIsRefused) {
  fs::path dir = fs::path(TSUMUGI_TEST_DATA_DIR) / "midi";
  std::map<std::string, Played> results;
  for (const auto& entry : fs::directory_iterator(dir)) {
    if (entry.path().extension() == ".md") continue;
    SCOPED_TRACE(entry.path().filename().string());
    Played played = Play(ReadAll(entry.path()));
    EXPECT_TRUE(played.wellFormed);
    results[entry.path().filename().string()] = played;
  }
  EXPECT_EQ(results["test-empty-file.mid"].error, MidiFileError::Empty);
  EXPECT_EQ(results["test-syx-7e-06-01-id-request.syx"].error, MidiFileError::ShortHeader);
  for (const Known& known : kKnown) {
    SCOPED_TRACE(known.name);
    ASSERT_EQ(results.count(known.name), 1u);
    const Played& played = results[known.name];
    EXPECT_EQ(played.error, MidiFileError::None);
    EXPECT_EQ(played.noteOns, known.noteOns);
    // The stop's silencing comes 1 ms after the last event, which comes after the lead-in.
    EXPECT_EQ(played.lastTime, 100 + known.lengthMs + 1);
  }
}

}  // namespace
}  // namespace tsumugi
