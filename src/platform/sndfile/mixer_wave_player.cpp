#include "platform/sndfile/mixer_wave_player.h"

#include "platform/common/silent_wave.h"

namespace tsumugi {

bool MixerWavePlayer::Start(std::unique_ptr<ReadStream> stream, WaveMode mode) {
  Stop();
  if (!mixer_) return false;
  auto decoder = std::make_unique<SoundFileDecoder>();
  if (!decoder->Open(std::move(stream))) return false;
  uint32_t length = decoder->LengthMs();
  auto source =
      std::make_unique<SoundFileSource>(std::move(decoder), 0, -1, mode == WaveMode::Loop);
  if (!mixer_->AddSource(source.get(), AudioGroup::Sounds)) return false;
  source_ = std::move(source);
  looping_ = mode == WaveMode::Loop;
  endsAt_ = clock_.Now() + length;
  if (mode == WaveMode::Synchronous) {
    // The mixer reads a little ahead of what is heard: wait for the sound's own length too,
    // and at most a second more for the source to run dry.
    uint32_t start = clock_.Now();
    while (clock_.Now() - start < length ||
           (!source_->finished() && clock_.Now() - start < length + 1000)) {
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
  // Silence is only its length: the start-up's warm-up is such a sound, and the first frame
  // must wait neither for the sound-file module nor for the sound device.
  uint32_t silentMs = 0;
  if (IsSilentPcmWave(data, size, silentMs)) {
    Stop();
    if (silentMs > 0) clock_.Sleep(silentMs);
    return true;
  }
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
  // The mixer reads ahead of what is heard: the sound is over once its time has passed too.
  if (source_ && source_->finished() && static_cast<int32_t>(clock_.Now() - endsAt_) >= 0) {
    Stop();
  }
}

bool MixerWavePlayer::NextRun(uint32_t now, uint32_t& inMs) {
  // A loop never ends by itself; one that fails goes silent and is taken out at the next pass.
  if (!source_ || looping_) return false;
  inMs = MsUntil(now, endsAt_);
  if (inMs == 0) inMs = kPollMs;  // over by the clock, not yet read to its end
  return true;
}

}  // namespace tsumugi
