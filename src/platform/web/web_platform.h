// The browser backend: a <canvas> shows the display surface, widened from 16 bits and scaled by
// CSS by the largest whole number that fits the page, with black bars around it; pointer and
// keys come from the page's events; message boxes are the page's own dialogs; the clock is the
// page's, or for tests a virtual one that the page holds at given game times.
//
// The browser must get control back between its animation frames, so the event pump never
// blocks: it hands the wait back (Pending) and the main loop asks again at the next frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/common/picture_viewport.h"
#include "platform/cursor_image.h"
#include "platform/headless/virtual_periodic_timer.h"
#include "platform/main_thread_task.h"
#include "platform/message_queue.h"
#include "platform/platform.h"

namespace tsumugi {

class WebPlatform : public Clock, public Dialogs, public Video, public EventPump, public Pointer {
 public:
  // `virtualClock`: the clock starts at 0 and moves only as the engine waits, as fast as the
  // frames allow and never past the hold the page sets (tsumugi_hold).
  explicit WebPlatform(bool virtualClock);
  ~WebPlatform() override;
  // Starts listening to the page's pointer and keys.
  void Init();
  PeriodicTimer& Timer() { return timer_; }
  void AddMainThreadTask(MainThreadTask* task) { tasks_.push_back(task); }
  // The page's events, as the listeners hand them over.
  void OnPointer(int kind, int button, double clientX, double clientY);
  void OnKey(bool down, const std::string& name, bool alt, bool repeat);
  void OnResize();
  void OnFocus(bool active);
  // The start of an animation frame: the pump hands back once the frame's budget is spent.
  void BeginFrame();
  void SetHold(uint32_t time) { hold_ = time; }
  bool Held() const { return held_; }

  // Clock
  uint32_t Now() override;
  void Sleep(uint32_t ms) override;
  LocalTime GetLocalTime() override;
  // Dialogs
  void ShowMessage(const ByteString& text, const ByteString& caption) override;
  bool AskYesNo(const ByteString& text, const ByteString& caption) override;
  void ShowScriptError(const ByteString& boxText, const ByteString& fileKey, int32_t line,
                       const ByteString& message) override;
  // Video
  bool CreateWindow(const ByteString& title, int32_t width, int32_t height) override;
  void DestroyWindow() override;
  bool HasWindow() const override { return hasWindow_; }
  bool SetTitle(const ByteString& title) override;
  void Present(const PixelView& image, const Rect& rect) override;
  FullScreenResult SetFullScreen(bool on) override;
  // EventPump
  bool PumpUntil(uint32_t deadline, MessageQueue& queue,
                 const std::function<bool()>& dispatch) override;
  Result Pump(uint32_t deadline, MessageQueue& queue,
              const std::function<bool()>& dispatch) override;
  // Pointer
  void GetPosition(int32_t& x, int32_t& y) override;
  void SetPosition(int32_t x, int32_t y) override;
  void ShowCursor(bool show) override;
  bool SetCursorImage(const CursorImage* image) override;

 private:
  struct Input {
    MessageId id;
    int32_t a, b;
    bool move;  // a pointer event: the position changes to (a, b) first
  };
  void PostInput(MessageQueue& queue);
  // Moves the clock to `to`, calling the 1 ms timer for every millisecond passed.
  void AdvanceTo(uint32_t to);
  void RunTimer();
  double FrameElapsed() const;
  void UpdateCursor();

  bool virtual_;
  uint32_t now_ = 0;            // the virtual clock
  uint32_t timerNow_ = 0;       // the last millisecond the timer was called for
  double origin_ = 0;           // the page's clock at start-up
  uint32_t hold_ = UINT32_MAX;  // a virtual clock starts held at 0
  bool held_ = false;
  double frameStart_ = 0;
  VirtualPeriodicTimer timer_{*this};
  std::vector<MainThreadTask*> tasks_;
  std::vector<Input> inputs_;
  int32_t width_ = 640, height_ = 480;
  bool hasWindow_ = false;
  std::vector<uint8_t> rgba_;
  PictureViewport view_;
  int32_t pointerX_ = 0, pointerY_ = 0;
  int32_t cursorCounter_ = 0;
  bool hasCursorImage_ = false;
  CursorImage cursorImage_;
};

}  // namespace tsumugi
