// The real wave player: the file decoded with libsndfile into the mixer. One sound at a time;
// a synchronous play sleeps on the main thread until the sound has been heard to its end.
#pragma once

#include <memory>

#include "platform/audio.h"
#include "platform/main_thread_task.h"
#include "platform/media_devices.h"
#include "platform/platform.h"
#include "platform/sndfile/sound_file_source.h"

namespace tsumugi {

class MixerWavePlayer : public WavePlayer, public MainThreadTask {
 public:
  // `mixer` may be null: nothing is heard.
  MixerWavePlayer(FileSystem& files, AudioMixer* mixer, Clock& clock)
      : files_(files), mixer_(mixer), clock_(clock) {}
  ~MixerWavePlayer() override { Stop(); }

  bool PlayFile(const ByteString& path, WaveMode mode) override;
  bool PlayMemorySynchronously(const uint8_t* data, size_t size) override;
  void Stop() override;
  void RunOnMainThread(MessageQueue& queue) override;
  bool NextRun(uint32_t now, uint32_t& inMs) override;

 private:
  bool Start(std::unique_ptr<ReadStream> stream, WaveMode mode);

  FileSystem& files_;
  AudioMixer* mixer_;
  Clock& clock_;
  std::unique_ptr<SoundFileSource> source_;
  bool looping_ = false;
  uint32_t endsAt_ = 0;
};

}  // namespace tsumugi
