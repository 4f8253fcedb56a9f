// The movie player: one AVI file through the movie media device, drawn over the
// whole client area of the main window. Each request is kept as the command string it stands
// for ("open", "window", "put", "play", "stop", "close" + the quoted element), which also names
// the device in the diagnostic log's terms. Results are 0 on success, else the failing step.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "media/media_player.h"

namespace tsumugi {

class MoviePlayer final : public MediaPlayer<MovieDevice> {
 public:
  MoviePlayer(MovieDevice* device, MediaLog log) : MediaPlayer(device, std::move(log)) {}
  ~MoviePlayer() { Close(); }

  void SetFile(const ByteString& path);
  int32_t Open();
  int32_t Play();
  int32_t Stop();
  int32_t Close();

  // The last command string built.
  const ByteString& command() const { return command_; }

 private:
  void OnPlayEnded() override { playing_ = false; }
  void Build(const char* word, const char* suffix);

  ByteString path_;
  ByteString element_;
  ByteString command_;
};

}  // namespace tsumugi
