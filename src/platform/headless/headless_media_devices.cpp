/*
 * Plays sound files, the CD, movies and wave sounds against the virtual clock, with tasks on the
 * platform standing for the moments when something would be heard or seen. PlayDevice records the
 * range and start time, ScheduleEnd books the end or the next loop, and Halt undoes both for a
 * stop, a close or a new play. Movies add a second chain of tasks, one per picture. The wave
 * player stands apart, with a single current sound and its own end task.
 */
#include "platform/headless/headless_media_devices.h"

#include <algorithm>

#include "platform/common/play_span.h"
#include "platform/common/silent_wave.h"
#include "platform/message_queue.h"
#include "platform/sndfile/sound_file_decoder.h"

namespace tsumugi {

int32_t HeadlessTimedDevice::Add(Device device, const ByteString& path) {
  const uint32_t length = device.length;
  const int32_t id = open_.Add(std::make_unique<Device>(std::move(device)));
  log_.Write(name_, "open",
             std::to_string(id) + " " + AudioLog::Name(path) + " " + std::to_string(length));
  return id;
}

// Halt cancels the end and picture tasks before the device goes away. A notification still owed to
// the play is dropped without being posted.
bool HeadlessTimedDevice::CloseDevice(int32_t id) {
  return open_.Close(id, [this, id](Device& device) {
    Halt(device);
    log_.Write(name_, "close", std::to_string(id));
  });
}

bool HeadlessTimedDevice::LengthOf(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->length;
  return true;
}

// A stopped device answers with the stored position, a playing one from the clock. With from 1000,
// end 4000 and 3000 ms played, a single play is at 4000, while a repeating one is back at 1000
// even before its loop task has run. An empty span skips the remainder, which would divide by
// zero.
bool HeadlessTimedDevice::PositionOf(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  if (!device->playing) {
    ms = device->position;
    return true;
  }
  uint32_t played = platform_.Now() - device->base;
  uint32_t span = device->end - device->from;
  if (device->repeat && span > 0) played %= span;
  ms = device->from + std::min(played, span);
  return true;
}

// Stops the clock of a play and drops what it still had to do.
void HeadlessTimedDevice::Halt(Device& device) {
  // Must come before `playing` is cleared: PositionOf works from the clock only while the device
  // plays.
  if (device.playing) PositionOf(device.id, device.position);
  if (device.endTask != 0) platform_.CancelTask(device.endTask);
  device.endTask = 0;
  StopPictures(device);
  device.playing = false;
}

bool HeadlessTimedDevice::PlayDevice(int32_t id, uint32_t from, int64_t to, bool notify,
                                     bool repeat) {
  Device* device = Find(id);
  if (!device) return false;
  uint32_t end = 0;
  // The range is checked before anything is changed, so a refused play leaves the current one
  // running.
  if (!PlayEnd(device->length, from, to, end)) return false;
  // Read before Halt clears `playing`. The interrupted play's notification is still answered, as
  // superseded.
  bool pending = device->playing && device->notify;
  Halt(*device);
  if (pending) platform_.PostMessage(MessageId::MciNotify, mci::kNotifySuperseded, id);
  device->playing = true;
  // A repeating play has no end to report, so a request for a notification is not kept.
  device->notify = notify && !repeat;
  device->repeat = repeat;
  device->from = from;
  device->end = end;
  device->base = platform_.Now();
  log_.Write(name_, "play",
             std::to_string(id) + " " + std::to_string(from) + " " +
                 (to < 0 ? std::string("end") : std::to_string(end)) +
                 (device->notify ? " notify" : "") + (repeat ? " repeat" : ""));
  StartPictures(*device);
  // A repeat of nothing never comes round.
  if (!repeat || end > from) ScheduleEnd(id);
  return true;
}

// The task holds the id and looks the device up again when it runs, since the device may have been
// closed or stopped by then.
void HeadlessTimedDevice::ScheduleEnd(int32_t id) {
  Device* device = Find(id);
  device->endTask = platform_.RunAt(device->base + (device->end - device->from), [this, id] {
    Device* d = Find(id);
    if (!d || !d->playing) return;
    // This task is already running, so its id is forgotten before anything else could try to
    // cancel it.
    d->endTask = 0;
    if (d->repeat) {
      log_.Write(name_, "loop", std::to_string(id));
      StopPictures(*d);
      // Picture times count from `base`, so it has to move to the new round before the pictures
      // start again.
      d->base = platform_.Now();
      StartPictures(*d);
      ScheduleEnd(id);
      return;
    }
    log_.Write(name_, "end", std::to_string(id));
    StopPictures(*d);
    d->playing = false;
    // From here PositionOf answers with the stored value, which is the exact end of the range.
    d->position = d->end;
    if (d->notify) platform_.PostMessage(MessageId::MciNotify, mci::kNotifySuccessful, id);
    d->notify = false;
  });
}

// Up to two messages go out, in this order: aborted for the play that was cut short, then
// successful for the stop itself. Stopping an idle device also succeeds, but writes no log line.
bool HeadlessTimedDevice::StopDevice(int32_t id, bool notify) {
  Device* device = Find(id);
  if (!device) return false;
  bool pending = device->playing && device->notify;
  bool wasPlaying = device->playing;
  Halt(*device);
  device->notify = false;
  if (wasPlaying) {
    log_.Write(name_, "stop", std::to_string(id) + " " + std::to_string(device->position));
  }
  if (pending) platform_.PostMessage(MessageId::MciNotify, mci::kNotifyAborted, id);
  if (notify) platform_.PostMessage(MessageId::MciNotify, mci::kNotifySuccessful, id);
  return true;
}

// --- sound files and the CD ---

HeadlessSoundDevice::HeadlessSoundDevice(Kind kind, HeadlessPlatform& platform, FileSystem& files,
                                         AudioLog& log, MediaDeviceIds& ids)
    : HeadlessTimed(kind == Kind::CdAudio ? "cd" : "mp3", platform, log, ids),
      kind_(kind),
      files_(files) {}

int32_t HeadlessSoundDevice::Open(const ByteString& path) {
  Device device;
  if (kind_ == Kind::SoundFile) {
    if (!LoadSoundFileMedium(files_, path, ProbeSoundFileLength, device.medium)) {
      // There is no id yet, so the log names the path; 0 is the answer for a refused open.
      log_.Write(name_, "refuse", AudioLog::Name(path));
      return 0;
    }
  } else {
    // No track files is a drive without a disc: it opens, but has no tracks to tell of.
    LoadCdMedium(files_, ProbeSoundFileLength, device.medium);
  }
  device.length = device.medium.TotalLength();
  return Add(std::move(device), path);
}

bool HeadlessSoundDevice::TrackCount(int32_t id, int32_t& count) {
  Device* device = Find(id);
  // A sound file answers false to the track questions, whatever its medium holds.
  return device && kind_ == Kind::CdAudio && device->medium.TrackCount(count);
}

bool HeadlessSoundDevice::TrackPosition(int32_t id, int32_t track, uint32_t& position) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackPosition(track, position);
}

bool HeadlessSoundDevice::TrackLength(int32_t id, int32_t track, uint32_t& ms) {
  Device* device = Find(id);
  return device && kind_ == Kind::CdAudio && device->medium.TrackLength(track, ms);
}

// --- movies ---

HeadlessMovieDevice::HeadlessMovieDevice(HeadlessPlatform& platform, FileSystem& files,
                                         AudioLog& log, MediaDeviceIds& ids)
    : HeadlessTimed("movie", platform, log, ids), files_(files) {}

int32_t HeadlessMovieDevice::Open(const ByteString& path) {
  Device device;
  device.decoder = std::make_unique<MovieDecoder>();
  if (!device.decoder->Open(files_.OpenForReading(path), false, 640, 480)) {
    log_.Write(name_, "refuse", AudioLog::Name(path));
    return 0;
  }
  device.length = device.decoder->DurationMs();
  return Add(std::move(device), path);
}

void HeadlessMovieDevice::StartPictures(HeadlessTimedDevice::Device& device) {
  // Plays always start at the beginning of a movie.
  device.decoder->Rewind();
  ScheduleNextPicture(device.id);
}

// A picture task of 0 means that none is waiting, so stopping twice or before a play does nothing.
void HeadlessMovieDevice::StopPictures(HeadlessTimedDevice::Device& device) {
  if (device.pictureTask != 0) platform_.CancelTask(device.pictureTask);
  device.pictureTask = 0;
}

// Decodes one picture ahead and books it; the task shows it and calls back here for the next. With
// base 5000, a picture at 40 is shown at 5040. The chain stops when the decoder has no more
// pictures or the next one falls at or after the end of the range.
void HeadlessMovieDevice::ScheduleNextPicture(int32_t id) {
  Device* device = Find(id);
  uint32_t time = 0;
  // Cleared first, because both ways out on the next line leave no task to cancel.
  device->pictureTask = 0;
  if (!device->decoder->NextPicture(time, {}) || time >= device->end) return;
  device->pictureTask = platform_.RunAt(device->base + time, [this, id] {
    Device* d = Find(id);
    if (!d || !d->playing) return;
    platform_.Present(d->decoder->Picture(), {0, 0, 640, 480});
    ScheduleNextPicture(id);
  });
}

// --- wave sounds ---

bool HeadlessWavePlayer::Start(std::unique_ptr<ReadStream> stream, const std::string& name,
                               WaveMode mode) {
  // A new sound replaces the one playing, even when it cannot be played itself.
  Stop();
  uint32_t length = 0;
  if (!ProbeSoundFileLength(std::move(stream), length)) {
    log_.Write("wave", "refuse", name);
    return false;
  }
  if (mode == WaveMode::Synchronous) {
    PlaySynchronously(name, length);
    return true;
  }
  const char* how = mode == WaveMode::Once ? "once" : "loop";
  log_.Write("wave", "play", name + " " + how + " " + std::to_string(length));
  playing_ = true;
  name_ = name;
  // A looping sound gets no end task: it lasts until Stop or the next sound.
  if (mode == WaveMode::Once) {
    endTask_ = platform_.RunAt(platform_.Now() + length, [this] {
      endTask_ = 0;
      playing_ = false;
      log_.Write("wave", "end", name_);
    });
  }
  return true;
}

bool HeadlessWavePlayer::PlayFile(const ByteString& path, WaveMode mode) {
  return Start(files_.OpenForReading(path), AudioLog::Name(path), mode);
}

// The sound is not marked as playing, so Stop has nothing to end here and both log lines are
// written in this method.
void HeadlessWavePlayer::PlaySynchronously(const std::string& name, uint32_t length) {
  log_.Write("wave", "play", name + " sync " + std::to_string(length));
  platform_.Sleep(length);
  log_.Write("wave", "end", name);
}

bool HeadlessWavePlayer::PlayMemorySynchronously(const uint8_t* data, size_t size) {
  // Silence needs no decoding, so the start-up's warm-up loads no sound-file module.
  uint32_t silentMs = 0;
  if (IsSilentPcmWave(data, size, silentMs)) {
    // This path does not pass through Start, so the sound that is playing has to be stopped here.
    Stop();
    PlaySynchronously("memory", silentMs);
    return true;
  }
  ByteBuffer bytes;
  bytes.Assign(data, size);
  return Start(std::make_unique<MemoryReadStream>(std::move(bytes)), "memory",
               WaveMode::Synchronous);
}

// Does nothing when no sound plays, so Start can call it every time without a stray "stop" line. A
// loop gets here with an end task of 0.
void HeadlessWavePlayer::Stop() {
  if (!playing_) return;
  if (endTask_ != 0) platform_.CancelTask(endTask_);
  endTask_ = 0;
  playing_ = false;
  log_.Write("wave", "stop", name_);
}

}  // namespace tsumugi
