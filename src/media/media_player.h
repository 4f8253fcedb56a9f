// What the MP3, CD and movie players share: one device of their kind, opened when first needed
// and known by its id while open, whether it plays, whether the end of a play starts it again,
// and the notification that tells of that end. Each player's own steps and results stay its own.
#pragma once

#include <cstdint>
#include <functional>

#include "base/byte_string.h"
#include "platform/media_devices.h"

namespace tsumugi {

// Where a player's failures go: the diagnostic log.
using MediaLog = std::function<void(const char* text)>;

template <typename Device>
class MediaPlayer {
 public:
  MediaPlayer(const MediaPlayer&) = delete;
  MediaPlayer& operator=(const MediaPlayer&) = delete;

  void SetRepeat(bool repeat) { repeat_ = repeat; }
  // 0 when the notification was this player's device, 1 otherwise.
  int32_t OnNotify(int32_t code, int32_t device) {
    if (device_ == kClosed || device != device_) return 1;
    if (code == mci::kNotifySuccessful) OnPlayEnded();
    return 0;
  }

  bool playing() const { return playing_; }
  int32_t device() const { return device_; }
  // Whether there is a device of this kind at all (without one, nothing ever opens).
  bool hasDevice() const { return mci_ != nullptr; }

 protected:
  static constexpr int32_t kClosed = -1;

  MediaPlayer(Device* mci, MediaLog log) : mci_(mci), log_(std::move(log)) {}
  ~MediaPlayer() = default;

  // A play reached its end.
  virtual void OnPlayEnded() = 0;
  // A new device for `path`; false, with nothing open, when there is no device or it refuses.
  bool OpenDevice(const ByteString& path) {
    const int32_t id = mci_ ? mci_->Open(path) : 0;
    if (id == 0) return false;
    device_ = id;
    return true;
  }
  // False, with the device still open, when it refuses to close.
  bool CloseDevice() {
    if (!mci_->Close(device_)) return false;
    device_ = kClosed;
    playing_ = false;
    return true;
  }

  Device* mci_;
  MediaLog log_;
  int32_t device_ = kClosed;
  bool repeat_ = false;
  bool playing_ = false;
};

}  // namespace tsumugi
