// The sound-file module: libsndfile behind the engine's SoundFileReader.
#include <sndfile.h>

#include "platform/modules/module_entries.h"

namespace tsumugi {

namespace {

sf_count_t StreamLength(void* user) { return static_cast<ReadStream*>(user)->Size(); }

// Turns the offset into an absolute one: SEEK_END with -128 in a 1000-byte stream seeks to 872. A
// whence other than SEEK_CUR or SEEK_END counts from the start.
sf_count_t StreamSeek(sf_count_t offset, int whence, void* user) {
  auto* s = static_cast<ReadStream*>(user);
  int64_t base = whence == SEEK_CUR ? s->Tell() : whence == SEEK_END ? s->Size() : 0;
  if (!s->Seek(base + offset)) return -1;
  return s->Tell();
}

sf_count_t StreamRead(void* out, sf_count_t count, void* user) {
  // A negative count would become a huge size_t in the cast below.
  if (count <= 0) return 0;
  return static_cast<sf_count_t>(
      static_cast<ReadStream*>(user)->Read(out, static_cast<size_t>(count)));
}

sf_count_t StreamWrite(const void*, sf_count_t, void*) { return 0; }

sf_count_t StreamTell(void* user) { return static_cast<ReadStream*>(user)->Tell(); }

class SndfileReader final : public SoundFileReader {
 public:
  ~SndfileReader() override {
    // This runs before the members are destroyed, so stream_ is still alive if libsndfile calls
    // back into it while closing.
    if (file_ != nullptr) sf_close(file_);
  }

  bool Open(std::unique_ptr<ReadStream> stream) {
    if (!stream) return false;
    stream_ = std::move(stream);
    static SF_VIRTUAL_IO io = {StreamLength, StreamSeek, StreamRead, StreamWrite, StreamTell};
    file_ = sf_open_virtual(&io, SFM_READ, &info_, stream_.get());
    // A file that opens but fails these checks leaves file_ set; OpenSoundFile then drops the
    // reader, whose destructor closes it.
    return file_ != nullptr && info_.samplerate > 0 && info_.channels >= 1 && info_.channels <= 2 &&
           info_.frames >= 0;
  }

  AudioFormat Format() const override {
    return {info_.samplerate, info_.channels, SampleType::Float32};
  }

  int64_t Frames() const override { return info_.frames; }

  bool SeekFrame(int64_t frame) override { return sf_seek(file_, frame, SEEK_SET) >= 0; }

  size_t Read(float* out, size_t frames) override {
    if (frames == 0) return 0;
    // Counts frames, not samples: a stereo read of 512 frames fills up to 1024 floats. The end of
    // the file and an error both come back as 0.
    sf_count_t got = sf_readf_float(file_, out, static_cast<sf_count_t>(frames));
    return got > 0 ? static_cast<size_t>(got) : 0;
  }

 private:
  std::unique_ptr<ReadStream> stream_;
  SNDFILE* file_ = nullptr;
  // Zeroed because libsndfile expects a format of 0 when it is to detect the file type itself.
  SF_INFO info_{};
};

std::unique_ptr<SoundFileReader> OpenSoundFile(std::unique_ptr<ReadStream> stream) {
  auto reader = std::make_unique<SndfileReader>();
  if (!reader->Open(std::move(stream))) return nullptr;
  return reader;
}

}  // namespace

}  // namespace tsumugi

const tsumugi::SoundFileModule* tsumugi_sndfile_module() {
  static const tsumugi::SoundFileModule module{tsumugi::kModuleAbi, &tsumugi::OpenSoundFile};
  return &module;
}
