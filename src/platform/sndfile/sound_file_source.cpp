#include "platform/sndfile/sound_file_source.h"

#include <algorithm>

namespace tsumugi {

SoundFileSource::SoundFileSource(std::unique_ptr<SoundFileDecoder> decoder, int64_t first,
                                 int64_t end, bool loop)
    : decoder_(std::move(decoder)),
      format_(decoder_->Format()),
      first_(first),
      end_(end),
      loop_(loop) {
  int64_t frames = decoder_->Frames();
  if (end_ < 0 || end_ > frames) end_ = frames;
  first_ = std::clamp<int64_t>(first_, 0, end_);
  // Seeking here, on the main thread, keeps the first audio callback short.
  sought_ = decoder_->SeekFrame(first_);
}

size_t SoundFileSource::Read(void* out, size_t frames) {
  if (finished()) return 0;
  auto* samples = static_cast<float*>(out);
  const size_t channels = static_cast<size_t>(format_.channels);
  size_t done = 0;
  int64_t position = first_ + framesRead();
  bool wrapped = false;
  while (done < frames) {
    int64_t left = end_ - position;
    size_t got = 0;
    if (left > 0 && sought_) {
      size_t want = static_cast<size_t>(std::min<int64_t>(left, frames - done));
      got = decoder_->Read(samples + done * channels, want);
    }
    done += got;
    position += static_cast<int64_t>(got);
    if (got > 0) {
      wrapped = false;
      continue;
    }
    // The end of the range, or of what the file really holds.
    if (!loop_ || wrapped || end_ <= first_ || !decoder_->SeekFrame(first_)) {
      finished_.store(true, std::memory_order_release);
      break;
    }
    wrapped = true;  // a file that yields nothing after a rewind must not spin here
    position = first_;
  }
  framesRead_.store(position - first_, std::memory_order_relaxed);
  return done;
}

}  // namespace tsumugi
