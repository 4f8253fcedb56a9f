/*
 * Plays one track at a time as a mixer source, with a clock deadline running beside it. StartTrack
 * sets the deadline before it tries the file, so a track with no path, decoder or mixer still
 * takes its full time in silence. Position, end test and wake-up time come from that deadline and,
 * where there is one, the source.
 */
#include "platform/sndfile/mixer_sound_device.h"

#include <algorithm>

namespace tsumugi {

MixerSoundDevice::MixerSoundDevice(Kind kind, FileSystem& files, AudioMixer* mixer, Clock& clock,
                                   MediaDeviceIds& ids)
    : SoundDeviceBase(kind, files, ProbeSoundFileLength, clock, ids), mixer_(mixer) {}

// Halting belongs here: once the base destructor runs, virtual calls no longer reach this class's
// overrides.
MixerSoundDevice::~MixerSoundDevice() { HaltAll(); }

void MixerSoundDevice::StopTrack(Device& device) {
  auto& d = static_cast<Playback&>(device);
  if (d.source) {
    // The mixer was given a raw pointer, so it lets go before the source is freed.
    if (mixer_) mixer_->RemoveSource(d.source.get());
    d.source.reset();
  }
}

uint32_t MixerSoundDevice::CurrentPosition(Device& device) {
  auto& d = static_cast<Playback&>(device);
  uint32_t trackStart = d.medium.StartOf(d.track);
  if (!d.source) {
    // Position is the track's end less the time left: an end at 5000 with 1200 ms to go gives
    // 3800. The signed test below holds across a clock wrap, and a passed deadline yields the end
    // itself.
    uint32_t left = d.silentUntil - clock_.Now();
    uint32_t trackEnd = std::min(d.end, trackStart + d.medium.lengths[d.track]);
    return static_cast<int32_t>(left) > 0 ? trackEnd - std::min(left, trackEnd) : trackEnd;
  }
  int64_t rate = std::max(1, d.source->Format().rate);
  return trackStart + d.trackFrom + static_cast<uint32_t>(d.source->framesRead() * 1000 / rate);
}

void MixerSoundDevice::StartTrack(Device& device, uint32_t at) {
  auto& d = static_cast<Playback&>(device);
  StopTrack(d);
  const SoundMedium& medium = d.medium;
  uint32_t start = medium.StartOf(d.track);
  uint32_t stop = std::min(d.end, start + medium.lengths[d.track]);
  // With start 1000, `at` 1500 and stop 4000, trackFrom is 500 and the deadline 2500 ms away; at
  // 44100 Hz the source gets frames 22050 to 132300.
  d.trackFrom = at - start;
  d.silentUntil = clock_.Now() + (stop - at);
  if (medium.paths[d.track].empty() || !mixer_) return;
  auto decoder = std::make_unique<SoundFileDecoder>();
  if (!decoder->Open(files_.OpenForReading(medium.paths[d.track]))) return;
  int64_t rate = decoder->Format().rate;
  auto source =
      std::make_unique<SoundFileSource>(std::move(decoder), int64_t{at - start} * rate / 1000,
                                        int64_t{stop - start} * rate / 1000, false);
  if (mixer_->AddSource(source.get())) d.source = std::move(source);
}

void MixerSoundDevice::StartWithoutTracks(Device& device) {
  static_cast<Playback&>(device).silentUntil = clock_.Now();
}

bool MixerSoundDevice::TrackOver(Device& device) {
  auto& d = static_cast<Playback&>(device);
  // The mixer reads ahead of what is heard; a track is over when it has been read to its end
  // and its time has passed. Without tracks, a play never ends.
  return !d.medium.lengths.empty() && (!d.source || d.source->finished()) &&
         static_cast<int32_t>(clock_.Now() - d.silentUntil) >= 0;
}

bool MixerSoundDevice::TrackCheckIn(Device& device, uint32_t now, uint32_t& inMs) {
  auto& d = static_cast<Playback&>(device);
  if (d.medium.lengths.empty()) return false;
  inMs = MsUntil(now, d.silentUntil);
  if (inMs == 0 && d.source && !d.source->finished()) inMs = kPollMs;
  return true;
}

}  // namespace tsumugi
