// The --audio-log of the headless media devices: one line per media event,
// "TIME DEVICE EVENT ARGS" with the virtual time in milliseconds, for example
// "1200 mp3 play 3 0 end notify". Names of files are written in UTF-8.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "platform/audio.h"
#include "platform/platform.h"

namespace tsumugi {

// The player's volume changes are logged too ("volume music 70"), so tests can see them.
class AudioLog : public VolumeControl {
 public:
  explicit AudioLog(Clock& clock) : clock_(clock) {}
  ~AudioLog();
  AudioLog(const AudioLog&) = delete;
  AudioLog& operator=(const AudioLog&) = delete;

  // False if the file cannot be created.
  bool OpenFile(const std::string& path);
  void SetKeepLines(bool keep) { keepLines_ = keep; }
  const std::vector<std::string>& lines() const { return lines_; }

  void Write(const char* device, const char* event, const std::string& args = {});
  // An engine path as it appears in the log.
  static std::string Name(const ByteString& path);

  void SetVolume(AudioGroup group, int32_t percent) override;

 private:
  Clock& clock_;
  std::FILE* file_ = nullptr;
  bool keepLines_ = false;
  std::vector<std::string> lines_;
};

}  // namespace tsumugi
