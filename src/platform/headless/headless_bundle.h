// The headless backend with all it owns: the virtual clock and its 1 ms timer, the window
// image, the scripted input, the MIDI and media devices that write the --midi-log and
// --audio-log, and the --record file. Tests, benchmarks and fuzz targets run on it as the
// program does, giving their own files or fonts where they need to.
#pragma once

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle.h"
#include "platform/common/host_services.h"
#include "platform/common/open_devices.h"
#include "platform/headless/audio_log.h"
#include "platform/headless/headless_media_devices.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_midi_out.h"

namespace tsumugi {

struct HeadlessOptions {
  HostOptions host;
  std::string inputFile;  // --input: the scripted input
  struct Snapshot {
    uint32_t time;
    std::string file;
  };
  std::vector<Snapshot> snapshots;
  bool answerYes = true;  // what every yes/no box answers
  std::string recordFile, midiLogFile, audioLogFile;
};

class HeadlessBundle : public PlatformBundle {
 public:
  explicit HeadlessBundle(const HeadlessOptions& options = {});
  ~HeadlessBundle() override;
  // Reads the input script and creates the files the options name; false with a message in
  // `error` when one of them fails.
  bool Start(std::string& error);

  bool Seed(uint32_t& seed) const override;
  std::vector<std::pair<std::string, std::string>> StartEvents() const override {
    return backend_.StartEvents();
  }
  void Finish() override { backend_.Finish(); }

  HeadlessPlatform& Backend() { return backend_; }
  FileSystem& Files() { return host_.Files(); }
  AudioLog& Audio() { return audioLog_; }
  RecordingMidiOut& Midi() { return midi_; }

 private:
  HeadlessOptions options_;
  std::ofstream recordFile_;  // outlives the backend that writes into it
  HostServices host_;
  HeadlessPlatform backend_;
  RecordingMidiOut midi_{backend_};
  AudioLog audioLog_{backend_};
  MediaDeviceIds mediaIds_;
  HeadlessSoundDevice mp3_{HeadlessSoundDevice::Kind::SoundFile, backend_, host_.Files(), audioLog_,
                           mediaIds_};
  HeadlessSoundDevice cd_{HeadlessSoundDevice::Kind::CdAudio, backend_, host_.Files(), audioLog_,
                          mediaIds_};
  HeadlessMovieDevice movie_{backend_, host_.Files(), audioLog_, mediaIds_};
  HeadlessWavePlayer wave_{backend_, host_.Files(), audioLog_};
};

}  // namespace tsumugi
