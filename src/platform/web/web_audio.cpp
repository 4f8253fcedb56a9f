/*
 * Passes sounds, playback and volumes on to the page's `Module.audio`, naming sounds by numbers
 * counted up here. Load or LoadBytes gives a sound its number, which Play then starts on a voice.
 * Nothing comes back from the page, and when it has no audio object the calls do nothing.
 */
#include "platform/web/web_audio.h"

#include <emscripten.h>

#include <algorithm>

namespace tsumugi {

namespace {

// slice copies the bytes out of the program's memory, so the caller may free its buffer on return,
// as Load does.
EM_JS(void, JsAudioDecode, (int sound, const uint8_t* data, int size), {
  if (Module.audio) Module.audio.decode(sound, HEAPU8.slice(data, data + size));
});

EM_JS(void, JsAudioForget, (int sound), {
  if (Module.audio) Module.audio.forget(sound);
});

EM_JS(void, JsAudioPlay, (int voice, int sound, double from, double to, int loop, int group), {
  if (Module.audio) Module.audio.play(voice, sound, from, to, loop != 0, group);
});

EM_JS(void, JsAudioStop, (int voice), {
  if (Module.audio) Module.audio.stop(voice);
});

EM_JS(void, JsAudioVolume, (int group, double gain), {
  if (Module.audio) Module.audio.volume(group, gain);
});

}  // namespace

int32_t WebAudio::Load(const ByteString& path) {
  const std::string key(path.view());
  if (auto it = loaded_.find(key); it != loaded_.end()) return it->second;
  ByteBuffer bytes;
  // A failed read is not remembered, so the next Load of that path tries the file again.
  if (!files_.ReadFile(path, bytes)) return 0;
  const int32_t sound = LoadBytes(bytes.data(), bytes.size());
  loaded_[key] = sound;
  return sound;
}

int32_t WebAudio::LoadBytes(const uint8_t* data, size_t size) {
  const int32_t sound = NewSound();
  JsAudioDecode(sound, data, static_cast<int>(size));
  return sound;
}

void WebAudio::Forget(int32_t sound) { JsAudioForget(sound); }

void WebAudio::Play(int32_t voice, int32_t sound, uint32_t fromMs, int64_t toMs, bool loop,
                    AudioGroup group) {
  // 0 is Load's failure; the voice goes on with what it was playing.
  if (sound == 0) return;
  // The page counts in seconds: 1500 ms is sent as 1.5, and a negative end as -1.
  JsAudioPlay(voice, sound, fromMs / 1000.0, toMs < 0 ? -1.0 : static_cast<double>(toMs) / 1000.0,
              loop ? 1 : 0, static_cast<int>(group));
}

void WebAudio::Stop(int32_t voice) { JsAudioStop(voice); }

void WebAudio::SetVolume(AudioGroup group, int32_t percent) {
  const int32_t index = static_cast<int32_t>(group);
  if (index < 0 || index >= kAudioGroups) return;
  // Squared, as the desktop mixer does: half is about -12 dB.
  const double fraction = std::clamp(percent, 0, 100) / 100.0;
  JsAudioVolume(index, fraction * fraction);
}

}  // namespace tsumugi
