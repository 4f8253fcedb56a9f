#include "platform/ffmpeg/ffmpeg_movie_device.h"

#include <algorithm>

#include "platform/message_queue.h"

namespace tsumugi {

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
constexpr size_t kMostPending = 16;

}  // namespace

size_t MovieSound::Read(void* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  size_t n = std::min(frames * 2, samples_.size() / 2 * 2);
  std::copy_n(samples_.begin(), n, static_cast<float*>(out));
  samples_.erase(samples_.begin(), samples_.begin() + static_cast<ptrdiff_t>(n));
  return n / 2;
}

void MovieSound::Push(const float* samples, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  samples_.insert(samples_.end(), samples, samples + frames * 2);
}

size_t MovieSound::BufferedFrames() {
  std::lock_guard<std::mutex> lock(mutex_);
  return samples_.size() / 2;
}

FfmpegMovieDevice::FfmpegMovieDevice(FileSystem& files, Video& video, AudioMixer* mixer,
                                     Clock& clock, MediaDeviceIds& ids)
    : files_(files), video_(video), mixer_(mixer), clock_(clock), open_(ids) {}

FfmpegMovieDevice::~FfmpegMovieDevice() {
  open_.ForEach([this](Device& device) { Halt(device); });
}

int32_t FfmpegMovieDevice::Open(const ByteString& path) {
  auto device = std::make_unique<Device>();
  device->decoder = std::make_unique<MovieDecoder>();
  if (!device->decoder->Open(files_.OpenForReading(path), mixer_ != nullptr, kWidth, kHeight)) {
    return 0;
  }
  device->length = device->decoder->DurationMs();
  return open_.Add(std::move(device));
}

void FfmpegMovieDevice::Halt(Device& device) {
  if (device.playing) {
    device.position = std::min(clock_.Now() - device.startTime, device.length);
  }
  if (device.sound) {
    if (mixer_) mixer_->RemoveSource(device.sound.get());
    device.sound.reset();
  }
  device.pending.clear();
  device.playing = false;
}

bool FfmpegMovieDevice::Close(int32_t id) {
  return open_.Close(id, [this](Device& device) { Halt(device); });
}

bool FfmpegMovieDevice::Length(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->length;
  return true;
}

bool FfmpegMovieDevice::Position(int32_t id, uint32_t& ms) {
  Device* device = Find(id);
  if (!device) return false;
  ms = device->playing ? std::min(clock_.Now() - device->startTime, device->length)
                       : device->position;
  return true;
}

bool FfmpegMovieDevice::AttachToWindow(int32_t id) {
  Device* device = Find(id);
  if (!device) return false;
  device->attached = true;
  return true;
}

bool FfmpegMovieDevice::FillClientArea(int32_t id) { return Find(id) != nullptr; }

bool FfmpegMovieDevice::Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) {
  Device* device = Find(id);
  // Movies are only ever played from their beginning.
  if (!device || from != 0) return false;
  uint32_t end =
      to < 0 ? device->length : static_cast<uint32_t>(std::min<int64_t>(to, device->length));
  bool pending = device->playing && device->notify;
  Halt(*device);
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuperseded, id});
  if (!device->decoder->Rewind()) return false;
  device->playing = true;
  device->notify = notify && !repeat;
  device->repeat = repeat;
  device->decodedAll = false;
  device->end = end;
  device->startTime = clock_.Now();
  if (mixer_ && device->decoder->HasSound()) {
    device->sound = std::make_unique<MovieSound>(device->decoder->SoundFormat());
    if (!mixer_->AddSource(device->sound.get(), AudioGroup::Movies)) device->sound.reset();
  }
  Advance(*device);
  return true;
}

bool FfmpegMovieDevice::Stop(int32_t id, bool notify) {
  Device* device = Find(id);
  if (!device) return false;
  bool pending = device->playing && device->notify;
  Halt(*device);
  device->notify = false;
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifyAborted, id});
  if (notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, id});
  return true;
}

void FfmpegMovieDevice::Advance(Device& d) {
  uint32_t elapsed = clock_.Now() - d.startTime;
  MovieSound* sound = d.sound.get();
  MovieDecoder::AudioSink sink;
  if (sound) sink = [sound](const float* s, size_t frames) { sound->Push(s, frames); };
  const size_t soundAhead = sound ? static_cast<size_t>(sound->Format().rate) / 3 : 0;
  // Decode ahead: the next picture, and enough sound that the audio thread never runs dry.
  while (!d.decodedAll && d.pending.size() < kMostPending &&
         (d.pending.empty() || d.pending.back().time <= elapsed ||
          (sound && sound->BufferedFrames() < soundAhead))) {
    Picture picture;
    if (!d.decoder->NextPicture(picture.time, sink) || picture.time >= d.end) {
      d.decodedAll = true;
      break;
    }
    PixelView view = d.decoder->Picture();
    picture.pixels.assign(view.pixels, view.pixels + static_cast<size_t>(view.width) * view.height);
    d.pending.push_back(std::move(picture));
  }
  // Show the latest picture that is due; late ones before it are skipped.
  while (d.pending.size() > 1 && d.pending[1].time <= elapsed) d.pending.pop_front();
  if (!d.pending.empty() && d.pending.front().time <= elapsed) {
    const Picture& due = d.pending.front();
    if (d.attached) {
      video_.Present({due.pixels.data(), kWidth, kHeight, kWidth}, {0, 0, kWidth, kHeight});
    }
    d.pending.pop_front();
  }
  if (!d.decodedAll || !d.pending.empty() || elapsed < d.end) return;
  if (d.repeat && d.end > 0 && d.decoder->Rewind()) {
    d.decodedAll = false;
    d.startTime = clock_.Now();
    return;
  }
  Halt(d);
  d.position = d.end;
  if (d.notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, d.id});
  d.notify = false;
}

void FfmpegMovieDevice::RunOnMainThread(MessageQueue& queue) {
  open_.ForEach([this](Device& device) {
    if (device.playing) Advance(device);
  });
  for (const Message& m : outbox_) queue.Post(m.id, m.a, m.b);
  outbox_.clear();
}

bool FfmpegMovieDevice::NextRun(uint32_t, uint32_t& inMs) {
  bool playing = false;
  open_.ForEach([&](Device& device) { playing = playing || device.playing; });
  // A playing movie is decoded ahead and its sound kept fed a little at a time.
  inMs = outbox_.empty() ? kPollMs : 0;
  return playing || !outbox_.empty();
}

}  // namespace tsumugi
