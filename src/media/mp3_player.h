// The MP3 player: one sound file through the "MPEGVideo" media device. Results are
// 0 on success and the number of the step that failed otherwise; failures go to the diagnostic
// log only.
#pragma once

#include <cstdint>

#include "base/byte_string.h"
#include "media/media_player.h"

namespace tsumugi {

class Mp3Player final : public MediaPlayer<MediaDevice> {
 public:
  Mp3Player(MediaDevice* device, MediaLog log) : MediaPlayer(device, std::move(log)) {}
  ~Mp3Player() { Close(); }

  void SetFile(const ByteString& path);
  int32_t Open();
  int32_t Play();
  int32_t Stop();
  int32_t Close();

 private:
  void OnPlayEnded() override;

  ByteString file_;
};

}  // namespace tsumugi
