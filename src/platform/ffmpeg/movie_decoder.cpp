/*
 * Hands each call on to the reader that the movie module makes in Open; reader_ is the one piece
 * of state. While it is null nothing is open, and calls answer with zero, false or an empty view.
 */
#include "platform/ffmpeg/movie_decoder.h"

#include "platform/modules/modules.h"

namespace tsumugi {

MovieDecoder::MovieDecoder() = default;

MovieDecoder::~MovieDecoder() = default;

bool MovieDecoder::Open(std::unique_ptr<ReadStream> stream, bool withSound, int32_t width,
                        int32_t height) {
  // The old reader goes first, so a refused Open leaves no earlier movie open.
  reader_.reset();
  if (!stream || width <= 0 || height <= 0) return false;
  const MovieModule* module = LoadMovieModule();
  if (!module) return false;
  reader_ = module->open(std::move(stream), withSound, width, height);
  return reader_ != nullptr;
}

bool MovieDecoder::IsOpen() const { return reader_ != nullptr; }

uint32_t MovieDecoder::DurationMs() const { return reader_ ? reader_->DurationMs() : 0; }

bool MovieDecoder::HasSound() const { return reader_ && reader_->HasSound(); }

AudioFormat MovieDecoder::SoundFormat() const {
  return reader_ ? reader_->SoundFormat() : AudioFormat{0, 2, SampleType::Float32};
}

bool MovieDecoder::NextPicture(uint32_t& timeMs, const AudioSink& sink) {
  return reader_ && reader_->NextPicture(timeMs, sink);
}

PixelView MovieDecoder::Picture() const { return reader_ ? reader_->Picture() : PixelView{}; }

bool MovieDecoder::Rewind() { return reader_ && reader_->Rewind(); }

bool ProbeMovieLength(std::unique_ptr<ReadStream> stream, uint32_t& ms) {
  MovieDecoder decoder;
  // NextPicture is not called here, so the size hardly matters, but Open refuses zero. On failure
  // `ms` keeps its old value.
  if (!decoder.Open(std::move(stream), false, 16, 16)) return false;
  ms = decoder.DurationMs();
  return true;
}

}  // namespace tsumugi
