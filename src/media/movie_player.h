// The movie player: one AVI file through the movie media device, drawn over the
// whole client area of the main window. Each request is kept as the command string it stands
// for ("open", "window", "put", "play", "stop", "close" + the quoted element), which also names
// the device in the diagnostic log's terms. Results are 0 on success, else the failing step.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "media/mp3_player.h"

namespace tsumugi {

class MovieDevice;

class MoviePlayer {
 public:
  MoviePlayer(MovieDevice* device, MediaLog log) : mci_(device), log_(std::move(log)) {}
  ~MoviePlayer() { Close(); }
  MoviePlayer(const MoviePlayer&) = delete;
  MoviePlayer& operator=(const MoviePlayer&) = delete;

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
  // The last command string built.
  const ByteString& command() const { return command_; }

 private:
  void Build(const char* word, const char* suffix);

  MovieDevice* mci_;
  MediaLog log_;
  int32_t device_ = -1;
  bool repeat_ = false;
  bool playing_ = false;
  ByteString path_;
  ByteString element_;
  ByteString command_;
};

}  // namespace tsumugi
