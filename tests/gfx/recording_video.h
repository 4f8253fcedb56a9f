// The headless window with a record of every presentation: when it happened, the rectangle it
// copied, and the window image as it was at chosen game times.
#pragma once

#include <map>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/platform.h"

namespace tsumugi::testing {

class RecordingVideo : public Video {
 public:
  struct Presentation {
    uint32_t time;
    Rect rect;
  };

  explicit RecordingVideo(HeadlessPlatform& headless) : headless_(headless) {}

  // Keeps the window image as last presented at or before `time`.
  void SnapshotAt(uint32_t time) { snapshots_[time]; }
  const std::vector<uint16_t>& Snapshot(uint32_t time) { return snapshots_[time]; }
  const std::vector<Presentation>& Presentations() const { return presentations_; }

  bool CreateWindow(const ByteString& title, int32_t width, int32_t height) override {
    return headless_.CreateWindow(title, width, height);
  }
  void DestroyWindow() override { headless_.DestroyWindow(); }
  bool HasWindow() const override { return headless_.HasWindow(); }
  bool SetTitle(const ByteString& title) override { return headless_.SetTitle(title); }
  FullScreenResult SetFullScreen(bool on) override { return headless_.SetFullScreen(on); }
  void Present(const PixelView& image, const Rect& rect) override {
    headless_.Present(image, rect);
    const uint32_t now = headless_.Now();
    presentations_.push_back({now, rect});
    for (auto& [time, pixels] : snapshots_) {
      if (now <= time) pixels = headless_.WindowImage();
    }
  }

 private:
  HeadlessPlatform& headless_;
  std::vector<Presentation> presentations_;
  std::map<uint32_t, std::vector<uint16_t>> snapshots_;
};

}  // namespace tsumugi::testing
