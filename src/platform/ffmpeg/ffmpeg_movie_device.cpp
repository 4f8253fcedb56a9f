/*
 * Plays movies by decoding a few pictures ahead and showing each when the clock reaches its time.
 * Begin rewinds the decoder and connects the sound to the mixer, Advance does the decoding,
 * showing, repeating and finishing, and Halt undoes Begin. Only the sound buffer is shared with
 * the audio thread, so it alone has a lock.
 */
#include "platform/ffmpeg/ffmpeg_movie_device.h"

#include <algorithm>

#include "platform/message_queue.h"

namespace tsumugi {

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;
// Bounds the memory held: a 640 by 480 picture of 16-bit pixels takes 614400 bytes.
constexpr size_t kMostPending = 16;

}  // namespace

size_t MovieSound::Read(void* out, size_t frames) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A frame is two floats, and only whole frames are handed out; an empty buffer gives 0.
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
    : MovieDeviceBase(clock, ids), files_(files), video_(video), mixer_(mixer) {}

int32_t FfmpegMovieDevice::Open(const ByteString& path) {
  auto device = std::make_unique<Playback>();
  device->decoder = std::make_unique<MovieDecoder>();
  if (!device->decoder->Open(files_.OpenForReading(path), mixer_ != nullptr, kWidth, kHeight)) {
    return 0;
  }
  device->length = device->decoder->DurationMs();
  return Add(std::move(device));
}

void FfmpegMovieDevice::Halt(Device& device) {
  auto& d = static_cast<Playback&>(device);
  if (d.sound) {
    // The mixer must let go of the source before it is destroyed.
    if (mixer_) mixer_->RemoveSource(d.sound.get());
    d.sound.reset();
  }
  d.pending.clear();
}

bool FfmpegMovieDevice::Begin(Device& device) {
  auto& d = static_cast<Playback&>(device);
  if (!d.decoder->Rewind()) return false;
  d.decodedAll = false;
  if (mixer_ && d.decoder->HasSound()) {
    d.sound = std::make_unique<MovieSound>(d.decoder->SoundFormat());
    // If the mixer refuses the source, the movie plays on without sound.
    if (!mixer_->AddSource(d.sound.get(), AudioGroup::Movies)) d.sound.reset();
  }
  return true;
}

void FfmpegMovieDevice::Advance(Device& device) {
  auto& d = static_cast<Playback&>(device);
  uint32_t elapsed = clock_.Now() - d.startTime;
  MovieSound* sound = d.sound.get();
  MovieDecoder::AudioSink sink;
  if (sound) sink = [sound](const float* s, size_t frames) { sound->Push(s, frames); };
  // A third of a second: 16000 frames at 48000 Hz.
  const size_t soundAhead = sound ? static_cast<size_t>(sound->Format().rate) / 3 : 0;
  // Decode ahead: the next picture, and enough sound that the audio thread never runs dry.
  while (!d.decodedAll && d.pending.size() < kMostPending &&
         (d.pending.empty() || d.pending.back().time <= elapsed ||
          (sound && sound->BufferedFrames() < soundAhead))) {
    Picture picture;
    // A picture at or past the play's end is not shown and ends the decoding.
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
    // A picture that is due is used up even when not attached, so the play keeps its time.
    if (d.attached) {
      video_.Present({due.pixels.data(), kWidth, kHeight, kWidth}, {0, 0, kWidth, kHeight});
    }
    d.pending.pop_front();
  }
  // The last picture stays up until the end time is reached.
  if (!d.decodedAll || !d.pending.empty() || elapsed < d.end) return;
  // Without the check on the end, an empty play would repeat for ever.
  if (d.repeat && d.end > 0 && d.decoder->Rewind()) {
    d.decodedAll = false;
    d.startTime = clock_.Now();
    return;
  }
  Finish(d);
}

}  // namespace tsumugi
