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

WebMovieDevice::~WebMovieDevice() {
  open_.ForEach([this](Device& device) {
    Halt(device);
    JsMovieClose(device.id);
  });
}

int32_t WebMovieDevice::Open(const ByteString& path) {
  auto device = std::make_unique<Device>();
  ByteBuffer bytes;
  if (!files_.ReadFile(path, bytes) || !ReadAviLength(bytes.data(), bytes.size(), device->length)) {
    return 0;
  }
  device->sound = audio_.NewSound();
  const int32_t id = open_.Add(std::move(device));
  JsMovieOpen(id, open_.Find(id)->sound, bytes.data(), static_cast<int>(bytes.size()));
  return id;
}

void WebMovieDevice::Halt(Device& device) {
  if (device.playing) {
    device.position = std::min(clock_.Now() - device.startTime, device.length);
    JsMovieStop(device.id);
    audio_.Stop(device.id);
  }
  device.playing = false;
}

bool WebMovieDevice::Close(int32_t id) {
  return open_.Close(id, [this](Device& device) {
    Halt(device);
    JsMovieClose(device.id);
    audio_.Forget(device.sound);
  });
}

bool WebMovieDevice::Length(int32_t id, uint32_t& ms) {
  Device* device = open_.Find(id);
  if (!device) return false;
  ms = device->length;
  return true;
}

bool WebMovieDevice::Position(int32_t id, uint32_t& ms) {
  Device* device = open_.Find(id);
  if (!device) return false;
  ms = device->playing ? std::min(clock_.Now() - device->startTime, device->length)
                       : device->position;
  return true;
}

bool WebMovieDevice::AttachToWindow(int32_t id) {
  Device* device = open_.Find(id);
  if (!device) return false;
  device->attached = true;
  return true;
}

bool WebMovieDevice::Play(int32_t id, uint32_t from, int64_t to, bool notify, bool repeat) {
  Device* device = open_.Find(id);
  // Movies are only ever played from their beginning.
  if (!device || from != 0) return false;
  const uint32_t end =
      to < 0 ? device->length : static_cast<uint32_t>(std::min<int64_t>(to, device->length));
  const bool pending = device->playing && device->notify;
  Halt(*device);
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuperseded, id});
  device->playing = true;
  device->notify = notify && !repeat;
  device->repeat = repeat;
  device->end = end;
  device->playStart = device->startTime = clock_.Now();
  JsMoviePlay(id, end, repeat ? 1 : 0);
  audio_.Play(id, device->sound, 0, end, repeat, AudioGroup::Movies);
  Advance(*device);
  return true;
}

bool WebMovieDevice::Stop(int32_t id, bool notify) {
  Device* device = open_.Find(id);
  if (!device) return false;
  const bool pending = device->playing && device->notify;
  Halt(*device);
  device->notify = false;
  if (pending) outbox_.push_back({MessageId::MciNotify, mci::kNotifyAborted, id});
  if (notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, id});
  return true;
}

void WebMovieDevice::Advance(Device& d) {
  uint32_t elapsed = clock_.Now() - d.startTime;
  if (elapsed >= d.end && d.repeat && d.end > 0) {
    // Round again from the beginning; the page decodes the next round ahead, and its sound
    // loops by itself.
    d.startTime += elapsed / d.end * d.end;
    elapsed = clock_.Now() - d.startTime;
  }
  if (elapsed < d.end) {
    if (d.attached) {
      picture_.resize(static_cast<size_t>(kWidth) * kHeight);
      if (JsMoviePicture(d.id, clock_.Now() - d.playStart, picture_.data())) {
        video_.Present({picture_.data(), kWidth, kHeight, kWidth}, {0, 0, kWidth, kHeight});
      }
    }
    return;
  }
  Halt(d);
  d.position = d.end;
  if (d.notify) outbox_.push_back({MessageId::MciNotify, mci::kNotifySuccessful, d.id});
  d.notify = false;
}

void WebMovieDevice::RunOnMainThread(MessageQueue& queue) {
  open_.ForEach([this](Device& device) {
    if (device.playing) Advance(device);
  });
  for (const Message& m : outbox_) queue.Post(m.id, m.a, m.b);
  outbox_.clear();
}

bool WebMovieDevice::NextRun(uint32_t, uint32_t& inMs) {
  bool playing = false;
  open_.ForEach([&](Device& device) { playing = playing || device.playing; });
  // A playing movie shows each picture when its time has come.
  inMs = outbox_.empty() ? kPollMs : 0;
  return playing || !outbox_.empty();
}

}  // namespace tsumugi
