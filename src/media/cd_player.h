// The CD audio player: tracks of the disc through the CD audio media device, positions
// kept in the device's own units and handed back unchanged. Results are 0 on success and the
// number of the step that failed otherwise; failures go to the diagnostic log only.
#pragma once

#include <array>
#include <cstdint>

#include "media/media_player.h"

namespace tsumugi {

class CdPlayer final : public MediaPlayer<CdAudioDevice> {
 public:
  CdPlayer(CdAudioDevice* device, MediaLog log) : MediaPlayer(device, std::move(log)) {}
  ~CdPlayer() { Close(); }

  int32_t Open();
  // Plays tracks `first` to `last` (from 1); the disc's last track plays to the end of the disc.
  int32_t Play(int32_t first, int32_t last);
  int32_t Play(int32_t track) { return Play(track, track); }
  // Plays the range of the last play again.
  int32_t ReplayRange();
  int32_t Stop();
  int32_t Close();

  bool isOpen() const { return device_ != kClosed; }
  int32_t trackCount() const { return trackCount_; }

 private:
  void OnPlayEnded() override;
  int32_t PlayRange();

  int32_t trackCount_ = 0;
  std::array<uint32_t, 100> trackStarts_{};
  int64_t rangeStart_ = 0;
  int64_t rangeEnd_ = -1;  // -1: to the end of the disc
};

}  // namespace tsumugi
