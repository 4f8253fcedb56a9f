/*
 * Turns each event into one text line stamped with the clock's current time and hands it to the
 * open file, the kept list, or both; with neither set up the line is dropped.
 */
#include "platform/headless/audio_log.h"

#include "base/text_encoding.h"

namespace tsumugi {

AudioLog::~AudioLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool AudioLog::OpenFile(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "w");
  if (file == nullptr) return false;
  // The old file is closed only after the new one has opened, so a failed open leaves the log
  // going where it went before.
  if (file_ != nullptr) std::fclose(file_);
  file_ = file;
  return true;
}

void AudioLog::Write(const char* device, const char* event, const std::string& args) {
  std::string line = std::to_string(clock_.Now()) + " " + device + " " + event;
  if (!args.empty()) line += " " + args;
  if (file_ != nullptr) {
    std::fputs(line.c_str(), file_);
    std::fputc('\n', file_);
    std::fflush(file_);
  }
  if (keepLines_) lines_.push_back(std::move(line));
}

void AudioLog::SetVolume(AudioGroup group, int32_t percent) {
  static const char* const kNames[] = {"music", "sounds", "movies"};
  Write("volume", kNames[static_cast<int32_t>(group)], std::to_string(percent));
}

std::string AudioLog::Name(const ByteString& path) {
  std::string name = Cp932ToUtf8(path.view());
  for (char& c : name) {
    if (c == ' ') c = '_';  // one word in the line
  }
  return name.empty() ? std::string("-") : name;
}

}  // namespace tsumugi
