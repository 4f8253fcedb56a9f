// The media decoders on arbitrary bytes: a sound file read to its end, a movie's pictures and
// sound decoded (a bounded number of them). Either is refused or decoded, never more.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/ffmpeg/movie_decoder.h"
#include "platform/sndfile/sound_file_decoder.h"

using namespace tsumugi;

namespace {

std::unique_ptr<ReadStream> Stream(const uint8_t* data, size_t size) {
  ByteBuffer bytes;
  bytes.Assign(data, size);
  return std::make_unique<MemoryReadStream>(std::move(bytes));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SoundFileDecoder sound;
  if (sound.Open(Stream(data, size))) {
    std::vector<float> frames(2 * 4096);
    for (int i = 0; i < 64 && sound.Read(frames.data(), 4096) > 0; ++i) {
    }
  }
  MovieDecoder movie;
  if (movie.Open(Stream(data, size), true, 64, 48)) {
    uint32_t time = 0;
    size_t heard = 0;
    auto sink = [&heard](const float*, size_t n) { heard += n; };
    for (int i = 0; i < 32 && movie.NextPicture(time, sink); ++i) {
    }
    movie.Rewind();
    movie.NextPicture(time, {});
  }
  return 0;
}
