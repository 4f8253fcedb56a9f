#include "media/mp3_player.h"

#include "base/messages.h"
#include "platform/media_devices.h"

namespace tsumugi {

void Mp3Player::SetFile(const ByteString& path) {
  file_ = path;
  Close();
}

int32_t Mp3Player::Open() {
  if (device_ != -1) return 0;
  int32_t id = mci_ ? mci_->Open(file_) : 0;
  if (id == 0) {
    log_(msg::kMp3OpenFailed);
    return 1;
  }
  device_ = id;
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
  if (device_ == -1) return 1;
  if (!playing_) return 0;
  uint32_t position = 0;
  bool status = mci_->Position(device_, position);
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
  if (device_ == -1) return 0;
  if (playing_) Stop();
  if (!mci_->Close(device_)) {
    log_(msg::kMp3CloseFailed);
    return 1;
  }
  device_ = -1;
  playing_ = false;
  return 0;
}

int32_t Mp3Player::OnNotify(int32_t code, int32_t device) {
  if (device_ == -1 || device != device_) return 1;
  if (code == mci::kNotifySuccessful) {
    if (repeat_) {
      Play();
    } else {
      Stop();
    }
  }
  return 0;
}

}  // namespace tsumugi
