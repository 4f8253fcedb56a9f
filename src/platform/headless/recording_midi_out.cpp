/*
 * Turns MIDI messages into text lines: ShortMessage and LongMessage both pass their bytes to
 * Record, which adds the clock time and, under the mutex, writes to the log file and the kept
 * lines when these are in use.
 */
#include "platform/headless/recording_midi_out.h"

namespace tsumugi {

RecordingMidiOut::~RecordingMidiOut() {
  if (log_ != nullptr) std::fclose(log_);
}

// The new file is opened before the old one is closed, so a failure leaves the current log
// running.
bool RecordingMidiOut::OpenLogFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (log_ != nullptr) std::fclose(log_);
  log_ = file;
  return true;
}

bool RecordingMidiOut::Open(int32_t) {
  open_ = !openFails_;
  return open_;
}

bool RecordingMidiOut::ShortMessage(uint32_t message) {
  if (!open_) return false;
  // The status byte is lowest: 0x643C90 gives 90 3C 64. Its value decides how many bytes are
  // recorded.
  uint8_t bytes[3] = {static_cast<uint8_t>(message), static_cast<uint8_t>(message >> 8),
                      static_cast<uint8_t>(message >> 16)};
  Record(bytes, MidiShortMessageLength(bytes[0]));
  return true;
}

bool RecordingMidiOut::LongMessage(const uint8_t* data, size_t size) {
  if (!open_) return false;
  Record(data, size);
  return true;
}

void RecordingMidiOut::Record(const uint8_t* bytes, size_t size) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string line = std::to_string(clock_.Now());
  line.reserve(line.size() + size * 3);
  for (size_t i = 0; i < size; ++i) {
    line += ' ';
    line += kHex[bytes[i] >> 4];
    line += kHex[bytes[i] & 15];
  }
  std::lock_guard<std::mutex> lock(mutex_);
  if (log_ != nullptr) {
    std::fputs(line.c_str(), log_);
    std::fputc('\n', log_);
    // Flushed per line, so the log is current even if the run ends abruptly.
    std::fflush(log_);
  }
  if (keepLines_) lines_.push_back(std::move(line));
}

}  // namespace tsumugi
