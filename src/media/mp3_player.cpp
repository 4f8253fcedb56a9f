/*
 * Plays one sound file through the media device, opening it on demand and stopping a running sound
 * before each start. Repeating is done here, by calling Play again when the sound ends, not by the
 * device.
 */
#include "media/mp3_player.h"

#include "base/messages.h"

namespace tsumugi {

void Mp3Player::SetFile(const ByteString& path) {
  file_ = path;
  Close();
}

int32_t Mp3Player::Open() {
  if (device_ != kClosed) return 0;
  if (!OpenDevice(file_)) {
    log_(msg::kMp3OpenFailed);
    return 1;
  }
  return 0;
}

int32_t Mp3Player::Play() {
  if (Open() != 0) return 1;
  Stop();
  if (!mci_->Play(device_, 0, -1, true, false)) return 2;
  playing_ = true;
  return 0;
}

int32_t Mp3Player::Stop() {
  if (device_ == kClosed) return 1;
  if (!playing_) return 0;
  uint32_t position = 0;
  bool status = mci_->Position(device_, position);
  // Both requests run before either result is checked, so a failed position query does not keep
  // the stop from being sent.
  bool stopped = mci_->Stop(device_, false);
  if (!status) {
    log_(msg::kMp3StatusFailed);
    if (!stopped) log_(msg::kMp3StopFailed);
    return 2;
  }
  if (!stopped) {
    log_(msg::kMp3StopFailed);
    return 2;
  }
  playing_ = false;
  return 0;
}

int32_t Mp3Player::Close() {
  if (device_ == kClosed) return 0;
  if (playing_) Stop();
  if (!CloseDevice()) {
    log_(msg::kMp3CloseFailed);
    return 1;
  }
  return 0;
}

void Mp3Player::OnPlayEnded() {
  if (repeat_) {
    Play();
  } else {
    Stop();
  }
}

}  // namespace tsumugi
