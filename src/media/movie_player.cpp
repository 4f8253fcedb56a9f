/*
 * Takes the movie through open, window, put, play, stop and close, building each step's command
 * string before its device call, so command() shows the step last tried. Play opens the device on
 * demand and stops a running movie first; SetFile and Close end playback the same way.
 */
#include "media/movie_player.h"

#include "base/messages.h"

namespace tsumugi {

// Play without repeat on a.avi gives: play "a.avi" notify.
void MoviePlayer::Build(const char* word, const char* suffix) {
  command_.Assign(word);
  command_.Append(" ");
  command_.Append(element_);
  command_.Append(suffix);
}

void MoviePlayer::SetFile(const ByteString& path) {
  path_ = path;
  element_.Assign("\"");
  element_.Append(path);
  element_.Append("\"");
  // Open returns early while a device is open, so without this the previous file would stay in
  // use.
  Close();
}

int32_t MoviePlayer::Open() {
  if (device_ != kClosed) return 0;
  Build("open", "");
  if (!OpenDevice(path_)) {
    log_(msg::kAviOpenFailed);
    return 1;
  }
  Build("window", " handle");
  if (!mci_->AttachToWindow(device_)) {
    log_(msg::kAviWindowFailed);
    return 2;
  }
  Build("put", " destination");
  if (!mci_->FillClientArea(device_)) {
    log_(msg::kAviDestinationFailed);
    return 2;
  }
  return 0;
}

int32_t MoviePlayer::Play() {
  if (Open() != 0) return 1;
  Stop();
  // A repeating movie is played with the device's own repeat and sends no notification.
  Build("play", repeat_ ? " repeat" : " notify");
  if (!mci_->Play(device_, 0, -1, !repeat_, repeat_)) {
    log_(msg::kAviPlayFailed);
    return 2;
  }
  playing_ = true;
  return 0;
}

int32_t MoviePlayer::Stop() {
  if (device_ == kClosed) return 1;
  if (!playing_) return 0;
  Build("stop", " notify");
  if (!mci_->Stop(device_, true)) {
    log_(msg::kAviStopFailed);
    return 2;
  }
  // Cleared only on success, so after a failed stop the next call tries again.
  playing_ = false;
  return 0;
}

int32_t MoviePlayer::Close() {
  if (device_ == kClosed) return 0;
  if (playing_) Stop();
  Build("close", "");
  if (!CloseDevice()) {
    log_(msg::kAviCloseFailed);
    return 1;
  }
  return 0;
}

}  // namespace tsumugi
