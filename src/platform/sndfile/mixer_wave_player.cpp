#include "platform/sndfile/mixer_wave_player.h"

namespace tsumugi {

bool MixerWavePlayer::Start(std::unique_ptr<ReadStream> stream, WaveMode mode) {
  Stop();
  if (!mixer_) return false;
  auto decoder = std::make_unique<SoundFileDecoder>();
  if (!decoder->Open(std::move(stream))) return false;
  uint32_t length = decoder->LengthMs();
  auto source =
      std::make_unique<SoundFileSource>(std::move(decoder), 0, -1, mode == WaveMode::Loop);
  if (!mixer_->AddSource(source.get())) return false;
  source_ = std::move(source);
  if (mode == WaveMode::Synchronous) {
    // The device's buffer still holds the end when the source runs dry; a little longer than
    // the sound is what the caller waits at most.
    uint32_t limit = clock_.Now() + length + 1000;
    while (!source_->finished() && static_cast<int32_t>(clock_.Now() - limit) < 0) {
      clock_.Sleep(1);
    }
    Stop();
  }
  return true;
}

bool MixerWavePlayer::PlayFile(const ByteString& path, WaveMode mode) {
  return Start(files_.OpenForReading(path), mode);
}

bool MixerWavePlayer::PlayMemorySynchronously(const uint8_t* data, size_t size) {
  ByteBuffer bytes;
  bytes.Assign(data, size);
  return Start(std::make_unique<MemoryReadStream>(std::move(bytes)), WaveMode::Synchronous);
}

void MixerWavePlayer::Stop() {
  if (!source_) return;
  if (mixer_) mixer_->RemoveSource(source_.get());
  source_.reset();
}

void MixerWavePlayer::RunOnMainThread(MessageQueue&) {
  if (source_ && source_->finished()) Stop();
}

}  // namespace tsumugi
