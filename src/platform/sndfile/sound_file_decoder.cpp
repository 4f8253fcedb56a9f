/*
 * Lets libsndfile read from a ReadStream through a table of callbacks, and wraps the resulting
 * handle. Open must succeed before there is anything to read; until then lengths and reads give 0
 * and seeks fail. Opening again closes the earlier file first.
 */
#include "platform/sndfile/sound_file_decoder.h"

#include <sndfile.h>

namespace tsumugi {

namespace {

sf_count_t StreamLength(void* user) { return static_cast<ReadStream*>(user)->Size(); }

// Turns the three seek origins into an absolute offset and returns the new position, or -1 on
// failure. From the end of a 1000-byte stream, an offset of -100 gives 900.
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<ReadStream*>(user);
  int64_t base = whence == SEEK_CUR ? s->Tell() : whence == SEEK_END ? s->Size() : 0;
  if (!s->Seek(base + offset)) return -1;
  return s->Tell();
}

sf_count_t StreamRead(void* out, sf_count_t count, void* user) {
  // A negative count would turn into a huge size_t in the cast below.
  if (count <= 0) return 0;
  return static_cast<sf_count_t>(
      static_cast<ReadStream*>(user)->Read(out, static_cast<size_t>(count)));
}

// Fills the write slot of the callback table; files are opened for reading, so it accepts no
// bytes.
sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t StreamTell(void* user) { return static_cast<ReadStream*>(user)->Tell(); }

}  // namespace

struct SoundFileDecoder::Impl {
  std::unique_ptr<ReadStream> stream;
  SNDFILE* file = nullptr;
  SF_INFO info{};

  void Close() {
    // The handle goes before the stream, since libsndfile may still call back into the stream
    // while closing.
    if (file != nullptr) sf_close(file);
    file = nullptr;
    stream.reset();
    info = {};
  }
};

SoundFileDecoder::SoundFileDecoder() : impl_(std::make_unique<Impl>()) {}

SoundFileDecoder::~SoundFileDecoder() { impl_->Close(); }

bool SoundFileDecoder::Open(std::unique_ptr<ReadStream> stream) {
  Impl& m = *impl_;
  // Also zeroes the info, which libsndfile expects on opening for reading.
  m.Close();
  if (!stream) return false;
  m.stream = std::move(stream);
  static SF_VIRTUAL_IO io = {StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
  m.file = sf_open_virtual(&io, SFM_READ, &m.info, m.stream.get());
  if (m.file == nullptr || m.info.samplerate <= 0 || m.info.channels < 1 || m.info.channels > 2 ||
      m.info.frames < 0) {
    // Also covers files that opened but have an unsupported layout, so no handle or stale info is
    // left.
    m.Close();
    return false;
  }
  return true;
}

bool SoundFileDecoder::IsOpen() const { return impl_->file != nullptr; }

AudioFormat SoundFileDecoder::Format() const {
  return {impl_->info.samplerate, impl_->info.channels, SampleType::Float32};
}

int64_t SoundFileDecoder::Frames() const { return impl_->info.frames; }

uint32_t SoundFileDecoder::LengthMs() const {
  const SF_INFO& info = impl_->info;
  if (impl_->file == nullptr || info.samplerate <= 0) return 0;
  // 66150 frames at 44100 Hz give 1500 ms. Results beyond 32 bits are held at the maximum.
  int64_t ms = info.frames * 1000 / info.samplerate;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

bool SoundFileDecoder::SeekFrame(int64_t frame) {
  if (impl_->file == nullptr) return false;
  return sf_seek(impl_->file, frame, SEEK_SET) >= 0;
}

size_t SoundFileDecoder::Read(float* out, size_t frames) {
  if (impl_->file == nullptr || frames == 0) return 0;
  // Counts frames, not samples, so `out` needs room for frames times channels floats. An error
  // reads as 0, like the end of the file.
  sf_count_t got = sf_readf_float(impl_->file, out, static_cast<sf_count_t>(frames));
  return got > 0 ? static_cast<size_t>(got) : 0;
}

bool ProbeSoundFileLength(std::unique_ptr<ReadStream> stream, uint32_t& ms) {
  SoundFileDecoder decoder;
  // On failure `ms` is left as it was.
  if (!decoder.Open(std::move(stream))) return false;
  ms = decoder.LengthMs();
  return true;
}

}  // namespace tsumugi
