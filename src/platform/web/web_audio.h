// The page's Web Audio output (web/audio.js): sound files handed over whole, plain PCM waves
// read by the page at once and the rest decoded by the browser (decodeAudioData), played as
// voices into one gain per group, with the player's volumes squared as the desktop mixer
// squares them. The browser's decoder answers later, so a voice asked for before its sound is
// decoded starts, when it is, as far in as it would be by then; nothing here waits for it.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "base/byte_string.h"
#include "platform/audio.h"
#include "platform/platform.h"

namespace tsumugi {

class WebAudio : public VolumeControl {
 public:
  explicit WebAudio(FileSystem& files) : files_(files) {}

  // The sound file by engine path, handed to the page to decode once; 0 if it cannot be read.
  int32_t Load(const ByteString& path);
  // A sound file image in memory, handed over on its own; Forget it once played.
  int32_t LoadBytes(const uint8_t* data, size_t size);
  // A sound the page is given by itself (a movie's, which the page decodes): its number.
  int32_t NewSound() { return ++lastSound_; }
  void Forget(int32_t sound);
  // Plays `[fromMs, toMs)` of a loaded sound on `voice` (replacing what that voice played);
  // `toMs` negative: to the end. With `loop` it starts again at `fromMs` at the end, forever.
  void Play(int32_t voice, int32_t sound, uint32_t fromMs, int64_t toMs, bool loop,
            AudioGroup group);
  void Stop(int32_t voice);

  void SetVolume(AudioGroup group, int32_t percent) override;

 private:
  FileSystem& files_;
  std::map<std::string, int32_t> loaded_;  // by engine path
  int32_t lastSound_ = 0;
};

}  // namespace tsumugi
