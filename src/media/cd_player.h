// The CD audio player: tracks of the disc through the CD audio media device, positions
// kept in the device's own units and handed back unchanged. Results are 0 on success and the
// number of the step that failed otherwise; failures go to the diagnostic log only.
#pragma once

#include <array>
#include <cstdint>

#include "media/mp3_player.h"

namespace tsumugi {

class CdAudioDevice;

class CdPlayer {
 public:
  CdPlayer(CdAudioDevice* device, MediaLog log) : mci_(device), log_(std::move(log)) {}
  ~CdPlayer() { Close(); }
  CdPlayer(const CdPlayer&) = delete;
  CdPlayer& operator=(const CdPlayer&) = delete;

  int32_t Open();
  // Plays tracks `first` to `last` (from 1); the disc's last track plays to the end of the disc.
  int32_t Play(int32_t first, int32_t last);
  int32_t Play(int32_t track) { return Play(track, track); }
  // Plays the range of the last play again.
  int32_t ReplayRange();
  int32_t Stop();
  int32_t Close();
  void SetRepeat(bool repeat) { repeat_ = repeat; }
  // 0 when the notification was this player's device, 1 otherwise.
  int32_t OnNotify(int32_t code, int32_t device);

  bool isOpen() const { return open_; }
  bool playing() const { return playing_; }
  int32_t trackCount() const { return trackCount_; }

 private:
  int32_t PlayRange();

  CdAudioDevice* mci_;
  MediaLog log_;
  int32_t trackCount_ = 0;
  std::array<uint32_t, 100> trackStarts_{};
  int32_t device_ = -1;
  bool open_ = false;
  bool repeat_ = false;
  int64_t rangeStart_ = 0;
  int64_t rangeEnd_ = -1;  // -1: to the end of the disc
  bool playing_ = false;
};

}  // namespace tsumugi
