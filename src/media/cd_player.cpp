/*
 * Plays ranges of CD tracks through the media device. Open caches the start position of each
 * track, Play opens the device if needed and turns track numbers into a start and end position,
 * and PlayRange sends these on. The range stays stored, so a repeat can replay it when the device
 * reports the end.
 */
#include "media/cd_player.h"

#include "base/messages.h"

namespace tsumugi {

int32_t CdPlayer::Open() {
  if (isOpen()) Close();
  if (!OpenDevice(ByteString())) {
    // Whatever the player still holds may be keeping the drive; let it go and try once more.
    Close();
    if (!OpenDevice(ByteString())) {
      log_(msg::kCdOpenFailed);
      return 1;
    }
  }
  int32_t count = 0;
  if (!mci_->TrackCount(device_, count)) {
    log_(msg::kCdTrackCountFailed);
    Close();
    return 2;
  }
  // At most 99 tracks keeps every index below within the 100 entries of trackStarts_.
  trackCount_ = count < 0 ? 0 : count > 99 ? 99 : count;
  uint32_t length = 0;
  if (!mci_->Length(device_, length)) {
    log_(msg::kCdDiscLengthFailed);
    Close();
    return 3;
  }
  for (int32_t track = 1; track <= trackCount_; ++track) {
    if (!mci_->TrackPosition(device_, track, trackStarts_[static_cast<size_t>(track - 1)])) {
      log_(msg::kCdTrackPositionFailed);
      Close();
      return 4;
    }
    if (!mci_->TrackLength(device_, track, length)) {
      log_(msg::kCdTrackLengthFailed);
      Close();
      return 5;
    }
  }
  return 0;
}

int32_t CdPlayer::PlayRange() {
  return mci_->Play(device_, static_cast<uint32_t>(rangeStart_), rangeEnd_, true, false) ? 0 : 1;
}

int32_t CdPlayer::Play(int32_t first, int32_t last) {
  if (!isOpen() && Open() != 0) {
    log_(msg::kCdPlayOpenFailed);
    return 1;
  }
  if (last > trackCount_) {
    log_(msg::kCdPlayTrackTooHigh);
    return 2;
  }
  // There is no track before the first one.
  if (first < 1 || last < first) return 2;
  rangeStart_ = trackStarts_[static_cast<size_t>(first - 1)];
  // The end is the start of the track after `last`: with 12 tracks, Play(3, 5) runs from
  // trackStarts_[2] to trackStarts_[5], while Play(3, 12) gets -1.
  rangeEnd_ = (first < trackCount_ && last < trackCount_)
                  ? static_cast<int64_t>(trackStarts_[static_cast<size_t>(last)])
                  : -1;
  if (PlayRange() != 0) {
    log_(msg::kCdPlayFailed);
    return 3;
  }
  playing_ = true;
  return 0;
}

int32_t CdPlayer::ReplayRange() {
  if (!isOpen()) {
    log_(msg::kCdReplayNotOpen);
    return 1;
  }
  // An empty range counts as success, with nothing sent and playing_ unchanged.
  if (rangeStart_ == rangeEnd_) return 0;
  if (PlayRange() != 0) {
    log_(msg::kCdReplayFailed);
    return 2;
  }
  playing_ = true;
  return 0;
}

int32_t CdPlayer::Stop() {
  if (!isOpen()) {
    log_(msg::kCdStopNotOpen);
    return 1;
  }
  if (!playing_) return 2;
  playing_ = false;
  mci_->Stop(device_, false);
  return 0;
}

int32_t CdPlayer::Close() {
  if (!isOpen()) return 0;
  // Stop clears playing_ first, since a refused CloseDevice leaves that flag as it was.
  if (playing_) Stop();
  // A drive that will not close is let go all the same.
  if (!CloseDevice()) device_ = kClosed;
  return 0;
}

void CdPlayer::OnPlayEnded() {
  if (repeat_) {
    ReplayRange();
  } else {
    // Clears playing_ but keeps the device open for the next Play.
    Stop();
  }
}

}  // namespace tsumugi
