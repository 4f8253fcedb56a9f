// The MP3 player: one sound file through the "MPEGVideo" media device. Results are
// 0 on success and the number of the step that failed otherwise; failures go to the diagnostic
// log only.
#pragma once

#include <cstdint>
#include <functional>

#include "base/byte_string.h"

namespace tsumugi {

class MediaDevice;

using MediaLog = std::function<void(const char* text)>;

class Mp3Player {
 public:
  Mp3Player(MediaDevice* device, MediaLog log) : mci_(device), log_(std::move(log)) {}
  ~Mp3Player() { Close(); }
  Mp3Player(const Mp3Player&) = delete;
  Mp3Player& operator=(const Mp3Player&) = delete;

  void SetFile(const ByteString& path);
  void SetRepeat(bool repeat) { repeat_ = repeat; }
  int32_t Open();
  int32_t Play();
  int32_t Stop();
  int32_t Close();
  // 0 when the notification was this player's device, 1 otherwise.
  int32_t OnNotify(int32_t code, int32_t device);

  bool playing() const { return playing_; }
  int32_t device() const { return device_; }

 private:
  MediaDevice* mci_;
  MediaLog log_;
  int32_t device_ = -1;
  bool repeat_ = false;
  bool playing_ = false;
  ByteString file_;
};

}  // namespace tsumugi
