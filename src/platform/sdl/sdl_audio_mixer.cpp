/*
 * Sums the sound of several sources into one stereo output on SDL's audio thread. The device
 * callback asks for frames, Fill cuts the request into chunks, and MixEntry adds each source's
 * share to a float buffer that is then narrowed to 16 bits. The game's side edits the source list
 * under the device lock, while the volumes cross over as atomics without it. Open has to succeed
 * before a source can be added, because the converters need the rate the device really got.
 */
#include "platform/sdl/sdl_audio_mixer.h"

#include <SDL.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include "platform/audio_mix.h"
#include "platform/modules/modules.h"

namespace tsumugi {

namespace {

// Once a run: the game plays on silently, which is all the player needs to know.
void ReportNoSoundDevice() {
  static bool reported = false;
  if (reported) return;
  reported = true;
  std::fprintf(stderr, "tsumugi: no sound device: playing without sound\n");
}

// Whatever is not Int16 is taken as 32-bit float; FrameBytes makes the same choice, and the two
// must agree.
SDL_AudioFormat ToSdl(SampleType type) {
  return type == SampleType::Int16 ? AUDIO_S16SYS : AUDIO_F32SYS;
}

size_t FrameBytes(const AudioFormat& format) {
  return static_cast<size_t>(format.channels) * (format.sample == SampleType::Int16 ? 2 : 4);
}

}  // namespace

struct SdlAudioMixer::Impl {
  struct Entry {
    // Not owned: the callback reads through it, so it must live until RemoveSource or the mixer's
    // end.
    AudioSource* source;
    AudioFormat format;
    SDL_AudioStream* stream;  // null: read directly, already in the device's format
    AudioGroup group;
  };

  Options options;
  // Set by the first Open, so a failed start is not repeated for every source.
  bool tried = false;
  bool subsystem = false;
  SDL_AudioDeviceID device = 0;
  SDL_AudioSpec spec{};
  std::vector<Entry> entries;  // changed only with the device locked
  std::vector<float> mix;
  std::vector<float> converted;
  std::vector<uint8_t> input;
  size_t chunkFrames = 0;
  std::atomic<float> gains[kAudioGroups] = {1.0f, 1.0f, 1.0f};

  // SDL counts in bytes and a 16-bit stereo frame has 4, so a len of 4096 is 1024 frames.
  static void Callback(void* user, Uint8* stream, int len) {
    static_cast<Impl*>(user)->Fill(reinterpret_cast<int16_t*>(stream),
                                   static_cast<size_t>(len) / (2 * sizeof(int16_t)));
  }

  // Each pass takes at most chunkFrames, the size the buffers were made for: with 1024, a request
  // for 1500 becomes 1024 and 476. Without sources the zeroed buffer goes out as silence.
  void Fill(int16_t* out, size_t frames) {
    while (frames > 0) {
      size_t n = std::min(frames, chunkFrames);
      std::fill(mix.begin(), mix.begin() + n * 2, 0.0f);
      for (Entry& entry : entries) MixEntry(entry, n);
      ToInt16Saturating(mix.data(), out, n * 2);
      out += n * 2;
      frames -= n;
    }
  }

  void MixEntry(Entry& entry, size_t frames) {
    if (entry.stream == nullptr) {
      // The outer min keeps to the buffer even if a source reports more than was asked. After a
      // short read this source adds nothing to the rest of the chunk.
      size_t got = std::min(entry.source->Read(converted.data(), frames), frames);
      MixAddScaled(mix.data(), converted.data(), got * 2, Gain(entry));
      return;
    }
    const int need = static_cast<int>(frames * 2 * sizeof(float));
    const size_t frameBytes = FrameBytes(entry.format);
    const size_t inputFrames = input.size() / frameBytes;
    // The resampler keeps a few frames back, so this may take more than one round.
    for (int round = 0; round < 16 && SDL_AudioStreamAvailable(entry.stream) < need; ++round) {
      size_t missing =
          static_cast<size_t>(need - SDL_AudioStreamAvailable(entry.stream)) / (2 * sizeof(float));
      // Output frames turned into source frames, rounded down, with 16 to spare: 1024 missing
      // frames at 48000 from a 22050 Hz source give 470 + 16 = 486.
      size_t ask =
          missing * static_cast<size_t>(entry.format.rate) / static_cast<size_t>(spec.freq) + 16;
      ask = std::min(ask, inputFrames);
      size_t got = std::min(entry.source->Read(input.data(), ask), ask);
      if (got == 0) {
        // The resampler holds back the last input (about 100 ms from an 8 kHz source); when
        // the source has nothing more, let it out, or the end of every sound is lost.
        SDL_AudioStreamFlush(entry.stream);
        break;
      }
      SDL_AudioStreamPut(entry.stream, input.data(), static_cast<int>(got * frameBytes));
    }
    // May be fewer bytes than needed, or negative on an error; then the source adds less or
    // nothing to this chunk.
    int got = SDL_AudioStreamGet(entry.stream, converted.data(), need);
    if (got > 0) {
      MixAddScaled(mix.data(), converted.data(), static_cast<size_t>(got) / sizeof(float),
                   Gain(entry));
    }
  }

  float Gain(const Entry& entry) const {
    return gains[static_cast<int32_t>(entry.group)].load(std::memory_order_relaxed);
  }
};

SdlAudioMixer::SdlAudioMixer() : SdlAudioMixer(Options{}) {}

SdlAudioMixer::SdlAudioMixer(Options options) : impl_(std::make_unique<Impl>()) {
  impl_->options = options;
}

SdlAudioMixer::~SdlAudioMixer() {
  // Closing the device ends the callback, so the converters can be freed after it without a lock.
  if (impl_->device != 0) SDL_CloseAudioDevice(impl_->device);
  for (Impl::Entry& entry : impl_->entries) {
    if (entry.stream != nullptr) SDL_FreeAudioStream(entry.stream);
  }
  if (impl_->subsystem) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioMixer::Open() {
  Impl& m = *impl_;
  if (m.device != 0) return true;
  if (m.tried) return false;
  m.tried = true;
  // SDL's ALSA back end loads the same library, which would print every failed probe.
  if (const AlsaModule* alsa = LoadAlsaModule()) alsa->silenceLibraryMessages();
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    ReportNoSoundDevice();
    return false;
  }
  m.subsystem = true;
  SDL_AudioSpec want{};
  want.freq = m.options.rate;
  want.format = AUDIO_S16SYS;
  want.channels = 2;
  want.samples = static_cast<Uint16>(std::clamp(m.options.frames, 64, 8192));
  want.callback = &Impl::Callback;
  want.userdata = &m;
  // Only the rate and the buffer size may differ from the request. SDL converts from 16-bit stereo
  // itself if the hardware wants something else, which is what lets Fill assume that layout.
  m.device = SDL_OpenAudioDevice(nullptr, 0, &want, &m.spec,
                                 SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (m.device == 0) {
    ReportNoSoundDevice();
    return false;
  }
  m.chunkFrames = std::max<size_t>(m.spec.samples, 256);
  m.mix.assign(m.chunkFrames * 2, 0.0f);
  m.converted.assign(m.chunkFrames * 2, 0.0f);
  // Room for a source of up to four times the device's rate in one round, at 8 bytes a frame.
  m.input.assign(m.chunkFrames * 4 * 8, 0);
  // SDL opens the device paused; the callback must not start before the buffers above have their
  // sizes.
  SDL_PauseAudioDevice(m.device, 0);
  return true;
}

int32_t SdlAudioMixer::DeviceRate() const { return impl_->device != 0 ? impl_->spec.freq : 0; }

// Works before the device is open too, since the gains do not depend on it. A percent of 50 gives
// a gain of 0.25.
void SdlAudioMixer::SetVolume(AudioGroup group, int32_t percent) {
  const int32_t index = static_cast<int32_t>(group);
  if (index < 0 || index >= kAudioGroups) return;
  // The square follows the ear better than the plain fraction: half is about -12 dB.
  const float fraction = static_cast<float>(std::clamp(percent, 0, 100)) / 100.0f;
  const float gain = fraction * fraction;
  impl_->gains[index].store(gain, std::memory_order_relaxed);
}

bool SdlAudioMixer::AddSource(AudioSource* source, AudioGroup group) {
  if (source == nullptr || !Open()) return false;
  Impl& m = *impl_;
  AudioFormat format = source->Format();
  if (format.rate <= 0 || (format.channels != 1 && format.channels != 2)) return false;
  SDL_AudioStream* stream = nullptr;
  bool direct =
      format.sample == SampleType::Float32 && format.channels == 2 && format.rate == m.spec.freq;
  if (!direct) {
    stream = SDL_NewAudioStream(ToSdl(format.sample), static_cast<Uint8>(format.channels),
                                format.rate, AUDIO_F32SYS, 2, m.spec.freq);
    if (stream == nullptr) return false;
  }
  // The callback walks this vector, and push_back may move its storage. The converter is made
  // before the lock, so the audio thread is held up only briefly.
  SDL_LockAudioDevice(m.device);
  m.entries.push_back({source, format, stream, group});
  SDL_UnlockAudioDevice(m.device);
  return true;
}

void SdlAudioMixer::RemoveSource(AudioSource* source) {
  Impl& m = *impl_;
  if (m.device == 0) return;
  SDL_AudioStream* stream = nullptr;
  SDL_LockAudioDevice(m.device);
  auto it = std::find_if(m.entries.begin(), m.entries.end(),
                         [&](const Impl::Entry& e) { return e.source == source; });
  if (it != m.entries.end()) {
    stream = it->stream;
    m.entries.erase(it);
  }
  // The lock waits for a running callback, so from here on the audio thread no longer touches this
  // entry's source or converter, and the converter can be freed outside the lock.
  SDL_UnlockAudioDevice(m.device);
  if (stream != nullptr) SDL_FreeAudioStream(stream);
}

}  // namespace tsumugi
