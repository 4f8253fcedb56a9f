// One sound file as a source of the mixer: a range of its frames, played once or looping. The
// audio thread reads it; the main thread looks at `finished` and `framesRead` and removes it
// from the mixer before it touches anything else.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio.h"
#include "platform/sndfile/sound_file_decoder.h"

namespace tsumugi {

class SoundFileSource : public AudioSource {
 public:
  // Frames [first, end) of an open decoder; end < 0: to the end of the file.
  SoundFileSource(std::unique_ptr<SoundFileDecoder> decoder, int64_t first, int64_t end, bool loop);

  AudioFormat Format() const override { return format_; }
  size_t Read(void* out, size_t frames) override;

  bool finished() const { return finished_.load(std::memory_order_acquire); }
  // Frames since the start of the range (of this round, when looping).
  int64_t framesRead() const { return framesRead_.load(std::memory_order_relaxed); }

 private:
  std::unique_ptr<SoundFileDecoder> decoder_;
  AudioFormat format_;
  int64_t first_, end_;
  bool loop_;
  bool sought_ = false;
  std::atomic<bool> finished_{false};
  std::atomic<int64_t> framesRead_{0};
};

}  // namespace tsumugi
