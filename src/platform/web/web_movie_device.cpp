/*
 * Hands a movie's bytes to the page for decoding while the engine's clock decides what is shown.
 * Open reads the length and registers the device, Begin starts picture and sound under the same
 * id, and Advance fetches the picture now due and presents it, or finishes the device. Two start
 * times are kept: a repeat moves startTime forward, while playStart stays where the play began.
 */
#include "platform/web/web_movie_device.h"

#include <emscripten.h>

#include <algorithm>

#include "platform/common/avi_header.h"

namespace tsumugi {

namespace {

constexpr int32_t kWidth = 640, kHeight = 480;

EM_JS(void, JsMovieOpen, (int id, int sound, const uint8_t* data, int size), {
  if (Module.movies) Module.movies.open(id, sound, HEAPU8.slice(data, data + size));
});

EM_JS(void, JsMoviePlay, (int id, double end, int repeat), {
  if (Module.movies) Module.movies.play(id, end, repeat != 0);
});

EM_JS(void, JsMovieStop, (int id), {
  if (Module.movies) Module.movies.stop(id);
});

EM_JS(void, JsMovieClose, (int id), {
  if (Module.movies) Module.movies.close(id);
});

// Copies the latest picture due `elapsed` ms into the play (counting every round of a repeat)
// that was not shown yet into `out`; 0 if none.
EM_JS(int, JsMoviePicture, (int id, double elapsed, uint16_t* out), {
  const pixels = Module.movies ? Module.movies.picture(id, elapsed) : null;
  if (!pixels) return 0;
  HEAPU8.set(pixels, out);
  return 1;
});

}  // namespace

int32_t WebMovieDevice::Open(const ByteString& path) {
  auto device = std::make_unique<Playback>();
  ByteBuffer bytes;
  if (!files_.ReadFile(path, bytes) || !ReadAviLength(bytes.data(), bytes.size(), device->length)) {
    return 0;
  }
  device->sound = audio_.NewSound();
  // Read here because the move below leaves `device` empty.
  const int32_t sound = device->sound;
  const int32_t id = Add(std::move(device));
  // The page takes a slice of the heap, which is a copy, so `bytes` may be freed on return.
  JsMovieOpen(id, sound, bytes.data(), static_cast<int>(bytes.size()));
  return id;
}

bool WebMovieDevice::Begin(Device& device) {
  auto& d = static_cast<Playback&>(device);
  d.playStart = d.startTime;
  JsMoviePlay(d.id, d.end, d.repeat ? 1 : 0);
  audio_.Play(d.id, d.sound, 0, d.end, d.repeat, AudioGroup::Movies);
  return true;
}

void WebMovieDevice::Halt(Device& device) {
  if (!device.playing) return;
  JsMovieStop(device.id);
  audio_.Stop(device.id);
}

void WebMovieDevice::Forget(Device& device) {
  JsMovieClose(device.id);
  audio_.Forget(static_cast<Playback&>(device).sound);
}

void WebMovieDevice::Advance(Device& device) {
  auto& d = static_cast<Playback&>(device);
  uint32_t elapsed = clock_.Now() - d.startTime;
  if (elapsed >= d.end && d.repeat && d.end > 0) {
    // Round again from the beginning; the page decodes the next round ahead, and its sound
    // loops by itself.
    d.startTime += elapsed / d.end * d.end;
    // With end 1000 and elapsed 2300, startTime moves on by 2000 and 300 ms of the third round
    // remain.
    elapsed = clock_.Now() - d.startTime;
  }
  // A repeating movie of length 0 ends here too, as the division above is skipped for it.
  if (elapsed >= d.end) {
    Finish(d);
    return;
  }
  if (!d.attached) return;
  picture_.resize(static_cast<size_t>(kWidth) * kHeight);
  // Measured from playStart because the page counts all rounds: 2300 in the example above, not
  // 300.
  if (JsMoviePicture(d.id, clock_.Now() - d.playStart, picture_.data())) {
    video_.Present({picture_.data(), kWidth, kHeight, kWidth}, {0, 0, kWidth, kHeight});
  }
}

}  // namespace tsumugi
