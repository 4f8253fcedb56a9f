// The headless MIDI output: every message sent becomes one line "TIME HEX-BYTES" with the
// virtual time in milliseconds ("120 90 3C 64"; a system exclusive message in full, F0 ... F7),
// written to the --midi-log file and, for tests, kept in memory.
#pragma once

#include <cstdio>
#include <mutex>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"

namespace tsumugi {

class RecordingMidiOut : public MidiOut {
 public:
  explicit RecordingMidiOut(Clock& clock) : clock_(clock) {}
  ~RecordingMidiOut() override;
  RecordingMidiOut(const RecordingMidiOut&) = delete;
  RecordingMidiOut& operator=(const RecordingMidiOut&) = delete;

  // Writes every later message to `path`; false if the file cannot be created.
  bool OpenLogFile(const std::string& path);
  void SetKeepLines(bool keep) { keepLines_ = keep; }
  const std::vector<std::string>& lines() const { return lines_; }
  void ClearLines() { lines_.clear(); }
  // Makes Open fail, as a missing synthesizer would.
  void SetOpenFails(bool fails) { openFails_ = fails; }
  bool isOpen() const { return open_; }

  bool Open(int32_t device) override;
  void Reset() override {}
  void Close() override { open_ = false; }
  bool ShortMessage(uint32_t message) override;
  bool LongMessage(const uint8_t* data, size_t size) override;

 private:
  void Record(const uint8_t* bytes, size_t size);

  Clock& clock_;
  std::mutex mutex_;
  std::FILE* log_ = nullptr;
  bool keepLines_ = false;
  std::vector<std::string> lines_;
  bool openFails_ = false;
  bool open_ = false;
};

}  // namespace tsumugi
