/*
 * Forwards to a reader obtained through the sound-file module, which is asked for on each Open
 * that has a stream. While no reader is held, lengths and rate are 0, seeking fails and reading
 * yields no frames.
 */
#include "platform/sndfile/sound_file_decoder.h"

#include "platform/modules/modules.h"

namespace tsumugi {

SoundFileDecoder::SoundFileDecoder() = default;

SoundFileDecoder::~SoundFileDecoder() = default;

bool SoundFileDecoder::Open(std::unique_ptr<ReadStream> stream) {
  // Dropped first, so a failed Open leaves the decoder closed, not on the previous file.
  reader_.reset();
  if (!stream) return false;
  const SoundFileModule* module = LoadSoundFileModule();
  if (!module) return false;
  reader_ = module->open(std::move(stream));
  return reader_ != nullptr;
}

bool SoundFileDecoder::IsOpen() const { return reader_ != nullptr; }

AudioFormat SoundFileDecoder::Format() const {
  return reader_ ? reader_->Format() : AudioFormat{0, 0, SampleType::Float32};
}

int64_t SoundFileDecoder::Frames() const { return reader_ ? reader_->Frames() : 0; }

uint32_t SoundFileDecoder::LengthMs() const {
  if (!reader_) return 0;
  const AudioFormat format = reader_->Format();
  if (format.rate <= 0) return 0;
  // 100000 frames at 44100 Hz give 2267 ms; a result beyond 32 bits is capped below instead of
  // wrapping.
  int64_t ms = reader_->Frames() * 1000 / format.rate;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

bool SoundFileDecoder::SeekFrame(int64_t frame) { return reader_ && reader_->SeekFrame(frame); }

size_t SoundFileDecoder::Read(float* out, size_t frames) {
  return reader_ ? reader_->Read(out, frames) : 0;
}

// On failure `ms` keeps the caller's value.
bool ProbeSoundFileLength(std::unique_ptr<ReadStream> stream, uint32_t& ms) {
  SoundFileDecoder decoder;
  if (!decoder.Open(std::move(stream))) return false;
  ms = decoder.LengthMs();
  return true;
}

}  // namespace tsumugi
