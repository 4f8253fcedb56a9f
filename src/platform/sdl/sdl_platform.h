// The real backend: an SDL window showing the display surface, scaled by a whole number in a
// window or letterboxed in desktop full screen; the steady clock; SDL message boxes; SDL input
// fed into the engine's queue. With a GPU the picture goes through a streaming texture and the
// renderer; without one the engine scales it into the window's own pixels itself and sends the
// window server only the part that changed.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "platform/common/picture_viewport.h"
#include "platform/cursor_image.h"
#include "platform/main_thread_task.h"
#include "platform/platform.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Cursor;
union SDL_Event;

namespace tsumugi {

class InputScriptWriter;

class SdlPlatform : public Dialogs,
                    public Video,
                    public EventPump,
                    public Pointer,
                    public SessionRecorder {
 public:
  // scale 0: the largest whole number that fits the desktop's usable area.
  // `clock` is the real clock the pump waits on (and the recording's time stamps come from).
  SdlPlatform(int32_t scale, Clock& clock);
  ~SdlPlatform() override;
  bool Init(std::string& error);
  // --record FILE: the player's input is written there once the engine calls Begin.
  bool RecordTo(const std::string& path, std::string& error);

  void ShowMessage(const ByteString& text, const ByteString& caption) override;
  bool AskYesNo(const ByteString& text, const ByteString& caption) override;
  void ShowScriptError(const ByteString& boxText, const ByteString& fileKey, int32_t line,
                       const ByteString& message) override;

  bool CreateWindow(const ByteString& title, int32_t width, int32_t height) override;
  void DestroyWindow() override;
  bool HasWindow() const override { return window_ != nullptr; }
  bool SetTitle(const ByteString& title) override;
  void Present(const PixelView& image, const Rect& rect) override;
  FullScreenResult SetFullScreen(bool on) override;
  void Raise() override;

  bool PumpUntil(uint32_t deadline, MessageQueue& queue,
                 const std::function<bool()>& dispatch) override;
  bool WakesForInput() const override { return true; }
  // Run on every pass of the pump, before the engine takes its messages; the pump sleeps no
  // longer than each asks.
  void AddMainThreadTask(MainThreadTask* task) { tasks_.push_back(task); }

  void GetPosition(int32_t& x, int32_t& y) override;
  void SetPosition(int32_t x, int32_t y) override;
  void Capture(bool on) override;
  void ShowCursor(bool show) override;
  bool SetCursorImage(const CursorImage* image) override;

  void Begin(uint32_t origin, uint32_t seed, const std::vector<std::string>& startLines) override;

 private:
  void Translate(const SDL_Event& event, MessageQueue& queue);
  // Gamepads come and go while the game runs; each is opened when it appears.
  void TranslatePad(const SDL_Event& event, MessageQueue& queue);
  void StartPads();
  // The whole window again: bars and picture.
  void Redraw();
  // The window-pixel path: `rect` of the kept picture (or all of it, when the window's pixels
  // were lost or moved) scaled into the window surface and sent to the window server.
  void PresentToSurface(const Rect& rect);
  // Places the picture in the window's real size (the pointer is mapped through the same place).
  void UpdateScaling();
  // The custom cursor at the picture's current whole-number scale.
  bool BuildCursor();

  // The longest sleep of the pump: what no event wakes it for is seen at least this often.
  static constexpr uint32_t kLongestSleepMs = 100;

  int32_t requestedScale_;
  Clock& clock_;
  std::vector<MainThreadTask*> tasks_;
  int32_t width_ = 640, height_ = 480;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  // Without a GPU: the window surface is drawn by the engine, from the picture kept in XRGB.
  bool preferWindowSurface_ = false;
  bool windowSurface_ = false;
  std::vector<uint32_t> picture_;
  std::vector<uint32_t> scratch_;  // a window surface in another format: converted from here
  bool fullRedraw_ = true;
  const void* lastSurface_ = nullptr;
  int32_t lastSurfaceWidth_ = 0, lastSurfaceHeight_ = 0;
  bool fullScreen_ = false;
  bool initialised_ = false;
  bool videoStarted_ = false;
  int32_t pictureScale_ = 1;
  // The size the window really has. Under X11 it comes from the server's own configure events:
  // SDL reports a full-screen size as soon as it is asked for, even when no window manager
  // carries the request out.
  int32_t windowWidth_ = 0, windowHeight_ = 0;
  unsigned long x11Window_ = 0;   // 0: not an X11 window; SDL's size events are believed
  PictureViewport pointerView_;   // in window coordinates
  PictureViewport drawView_;      // in the renderer's output pixels, or the window surface's
  SDL_Cursor* cursor_ = nullptr;  // the custom one; null: the standard arrow
  bool hasCursorImage_ = false;
  CursorImage cursorImage_;
  int32_t cursorScale_ = 0;
  int32_t cursorCounter_ = 0;
  bool presented_ = false;  // a picture has reached the window
  bool padsStarted_ = false;
  std::vector<void*> pads_;  // SDL_GameController*, open while plugged in
  int32_t stickX_ = 0, stickY_ = 0;
  FILE* recordFile_ = nullptr;
  std::unique_ptr<InputScriptWriter> recorder_;
};

}  // namespace tsumugi
