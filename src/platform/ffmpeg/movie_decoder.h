// Movie files through the movie module (FFmpeg: libavformat, libavcodec, libswscale,
// libswresample), read from a ReadStream: every picture scaled to the client area in RGB555, the
// sound as float stereo at the file's own rate. AVI with the old Windows codecs is what the games
// ship. Without the module no movie opens.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/audio.h"
#include "platform/modules/module_entries.h"
#include "platform/platform.h"
#include "platform/read_stream.h"

namespace tsumugi {

class MovieDecoder {
 public:
  // Receives decoded sound: `frames` interleaved stereo frames.
  using AudioSink = MovieReader::AudioSink;

  MovieDecoder();
  ~MovieDecoder();
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // Takes the stream. False (nothing open) unless it has a picture stream FFmpeg can decode.
  // `withSound` false leaves the sound undecoded. Pictures come out `width` x `height`.
  bool Open(std::unique_ptr<ReadStream> stream, bool withSound, int32_t width, int32_t height);
  bool IsOpen() const;
  uint32_t DurationMs() const;
  bool HasSound() const;
  AudioFormat SoundFormat() const;  // Float32 stereo
  // Decodes up to the next picture, handing the sound met on the way to `sink` (may be empty).
  // False at the end of the movie or on a damaged one.
  bool NextPicture(uint32_t& timeMs, const AudioSink& sink);
  // The last picture decoded.
  PixelView Picture() const;
  // Back to the start.
  bool Rewind();

 private:
  std::unique_ptr<MovieReader> reader_;
};

// The length of a movie in milliseconds; false if it is not a movie FFmpeg decodes.
bool ProbeMovieLength(std::unique_ptr<ReadStream> stream, uint32_t& ms);

}  // namespace tsumugi
