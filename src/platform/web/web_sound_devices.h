// The browser's MPEGVideo and CD audio devices and its wave player, heard through Web Audio.
// Lengths come from the files' headers the moment a device opens, and every time the game sees
// — positions, the CD's move to its next track, a repeat, the end notifications — follows the
// engine's clock, as the headless devices do: with the test mode's virtual clock the
// notifications come at the same game times as headless. What is heard starts as soon as the
// browser has decoded it.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/common/sound_device_base.h"
#include "platform/common/sound_file_headers.h"
#include "platform/main_thread_task.h"
#include "platform/media_devices.h"
#include "platform/web/web_audio.h"

namespace tsumugi {

class WebSoundDevice : public SoundDeviceBase {
 public:
  WebSoundDevice(Kind kind, FileSystem& files, WebAudio& audio, Clock& clock, MediaDeviceIds& ids)
      : SoundDeviceBase(kind, files, ProbeSoundFileHeaders, clock, ids), audio_(audio) {}

 private:
  struct Playback : Device {
    uint32_t partFrom = 0;   // where on the disc the part being played started
    uint32_t partEnd = 0;    // and where it stops
    uint32_t startedAt = 0;  // the clock's time when it started
  };

  std::unique_ptr<Device> NewDevice() override { return std::make_unique<Playback>(); }
  uint32_t CurrentPosition(Device& device) override;
  void StartTrack(Device& device, uint32_t at) override;
  void StartWithoutTracks(Device& device) override;
  void StopTrack(Device& device) override { audio_.Stop(device.id); }
  bool TrackOver(Device& device) override;
  bool TrackCheckIn(Device& device, uint32_t now, uint32_t& inMs) override;

  WebAudio& audio_;
};

class WebWavePlayer : public WavePlayer, public MainThreadTask {
 public:
  WebWavePlayer(FileSystem& files, WebAudio& audio, Clock& clock)
      : files_(files), audio_(audio), clock_(clock) {}

  bool PlayFile(const ByteString& path, WaveMode mode) override;
  bool PlayMemorySynchronously(const uint8_t* data, size_t size) override;
  void Stop() override;

  void RunOnMainThread(MessageQueue& queue) override;
  bool NextRun(uint32_t now, uint32_t& inMs) override;

 private:
  // Voices of the devices are their ids, never 0.
  static constexpr int32_t kVoice = 0;
  bool Start(int32_t sound, uint32_t length, WaveMode mode);

  FileSystem& files_;
  WebAudio& audio_;
  Clock& clock_;
  bool playing_ = false;
  bool once_ = false;
  uint32_t endsAt_ = 0;
};

}  // namespace tsumugi
