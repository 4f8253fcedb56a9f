// What each library back end built as a module of its own (tsumugi-sndfile.so and its kin)
// hands the engine: one C entry point a module, returning a table of factories. The modules
// are built with the engine and only ever loaded by the build they came with; the ABI number
// still refuses one left over from an older install.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/audio.h"
#include "platform/platform.h"
#include "platform/read_stream.h"

namespace tsumugi {

constexpr int32_t kModuleAbi = 1;

// An open sound file: interleaved float frames at the file's own rate, 1 or 2 channels.
class SoundFileReader {
 public:
  virtual ~SoundFileReader() = default;
  virtual AudioFormat Format() const = 0;
  virtual int64_t Frames() const = 0;
  virtual bool SeekFrame(int64_t frame) = 0;
  virtual size_t Read(float* out, size_t frames) = 0;
};

// An open movie; see MovieDecoder, which hands these calls on.
class MovieReader {
 public:
  using AudioSink = std::function<void(const float* samples, size_t frames)>;
  virtual ~MovieReader() = default;
  virtual uint32_t DurationMs() const = 0;
  virtual bool HasSound() const = 0;
  virtual AudioFormat SoundFormat() const = 0;
  virtual bool NextPicture(uint32_t& timeMs, const AudioSink& sink) = 0;
  virtual PixelView Picture() const = 0;
  virtual bool Rewind() = 0;
};

struct SoundFileModule {
  int32_t abi;
  // Takes the stream; null when it is not a sound file the library reads.
  std::unique_ptr<SoundFileReader> (*open)(std::unique_ptr<ReadStream> stream);
};

struct MovieModule {
  int32_t abi;
  // Takes the stream; null unless it has a picture stream the library decodes.
  std::unique_ptr<MovieReader> (*open)(std::unique_ptr<ReadStream> stream, bool withSound,
                                       int32_t width, int32_t height);
};

struct SynthesizerModule {
  int32_t abi;
  // The synthesizer as one source of `mixer`, which must outlive it.
  std::unique_ptr<MidiOut> (*create)(AudioMixer& mixer, const std::string& soundFont);
};

// A connection to the speech service. Texts are UTF-8.
class SpeechVoice {
 public:
  virtual ~SpeechVoice() = default;
  // Stops what is being said and says `utf8`.
  virtual bool Say(const std::string& utf8) = 0;
  virtual void Stop() = 0;
};

struct SpeechModule {
  int32_t abi;
  // Null with the reason in `error` when there is no service to speak through.
  std::unique_ptr<SpeechVoice> (*open)(std::string& error);
};

struct AlsaModule {
  int32_t abi;
  void (*silenceLibraryMessages)();
  std::unique_ptr<MidiOut> (*createSequencerOut)(const std::string& port);
};

}  // namespace tsumugi

// The entry points, by the names the loader looks up: the only symbols a module shows.
#define TSUMUGI_MODULE_ENTRY __attribute__((visibility("default")))
extern "C" {
TSUMUGI_MODULE_ENTRY const tsumugi::SoundFileModule* tsumugi_sndfile_module();
TSUMUGI_MODULE_ENTRY const tsumugi::MovieModule* tsumugi_ffmpeg_module();
TSUMUGI_MODULE_ENTRY const tsumugi::SynthesizerModule* tsumugi_fluidsynth_module();
TSUMUGI_MODULE_ENTRY const tsumugi::AlsaModule* tsumugi_alsa_module();
TSUMUGI_MODULE_ENTRY const tsumugi::SpeechModule* tsumugi_speechd_module();
}
