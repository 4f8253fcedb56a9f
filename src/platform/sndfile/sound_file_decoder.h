// Sound files through the sound-file module (libsndfile): WAV, OGG Vorbis, FLAC and MP3 (MPEG
// layer III), read from a ReadStream and handed out as interleaved float frames at the file's
// own rate. Without the module no file opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/audio.h"
#include "platform/modules/module_entries.h"
#include "platform/read_stream.h"

namespace tsumugi {

class SoundFileDecoder {
 public:
  SoundFileDecoder();
  ~SoundFileDecoder();
  SoundFileDecoder(const SoundFileDecoder&) = delete;
  SoundFileDecoder& operator=(const SoundFileDecoder&) = delete;

  // Takes the stream; false (and nothing open) when it is not a sound file libsndfile reads,
  // or when it has more than two channels or no frames rate.
  bool Open(std::unique_ptr<ReadStream> stream);
  bool IsOpen() const;
  // Float32, the file's rate, 1 or 2 channels.
  AudioFormat Format() const;
  int64_t Frames() const;
  // Whole milliseconds, rounded down.
  uint32_t LengthMs() const;
  bool SeekFrame(int64_t frame);
  // Up to `frames` frames into `out`; fewer at the end of the file.
  size_t Read(float* out, size_t frames);

 private:
  std::unique_ptr<SoundFileReader> reader_;
};

// The length of a sound file in milliseconds; false if it cannot be decoded.
bool ProbeSoundFileLength(std::unique_ptr<ReadStream> stream, uint32_t& ms);

}  // namespace tsumugi
