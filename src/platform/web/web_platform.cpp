/*
 * Connects the engine to the page's events, canvas, dialogs and clock. Pointer, key and focus
 * events are only stored in inputs_ when they arrive; Pump runs the timer, posts the stored
 * events, runs the tasks and then dispatches. Time is the page's clock or, in virtual mode, now_,
 * which AdvanceTo moves. Drawing goes through rgba_, a full copy of the picture that Present
 * updates by rectangle. Init must run for events to arrive, and CreateWindow must succeed before
 * Present, SetTitle or the cursor calls reach the page.
 */
#include "platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>

#include "base/text_encoding.h"
#include "platform/common/dialog_echo.h"
#include "platform/common/key_names.h"
#include "platform/common/local_time.h"

namespace tsumugi {

namespace {

// How long one animation frame may spend on the engine's turns before the page gets control
// back: enough for the engine to run ahead of a 60 Hz page, little enough to keep it smooth.
constexpr double kFrameBudgetMs = 10;
// After the page slept (a hidden tab), the 1 ms timer catches up on at most this much.
constexpr uint32_t kTimerCatchUpMs = 1000;

// The page's callbacks and the exported functions carry no object, so they find the platform here.
// It is null while none exists, which each of them checks.
WebPlatform* g_platform = nullptr;

// The pixel array is a view of the heap, not a copy, and is made anew on each call because a heap
// that grows gets a new buffer. The buffer always holds the whole picture; x, y, w and h limit
// what is written to the canvas.
EM_JS(void, JsPutPixels, (const uint8_t* rgba, int width, int height, int x, int y, int w, int h), {
  const canvas = Module.canvas;
  if (!canvas) return;
  const context = canvas.getContext("2d");
  const data =
      new ImageData(new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4), width, height);
  context.putImageData(data, 0, 0, x, y, w, h);
});

// Setting a canvas's size clears it to transparent, so it is filled with opaque black before it is
// shown.
EM_JS(void, JsCreateCanvas, (int width, int height), {
  const canvas = Module.canvas;
  canvas.width = width;
  canvas.height = height;
  const context = canvas.getContext("2d");
  context.fillStyle = "#000";
  context.fillRect(0, 0, width, height);
  canvas.style.display = "block";
});

// These are CSS pixels. The canvas keeps its own width and height, so the browser does the
// scaling.
EM_JS(void, JsPlaceCanvas, (double x, double y, double w, double h), {
  const style = Module.canvas.style;
  style.left = x + "px";
  style.top = y + "px";
  style.width = w + "px";
  style.height = h + "px";
});

EM_JS(double, JsPixelRatio, (), { return window.devicePixelRatio || 1; });
EM_JS(int, JsPageWidth, (), { return window.innerWidth; });
EM_JS(int, JsPageHeight, (), { return window.innerHeight; });

EM_JS(void, JsSetTitle, (const char* title), { document.title = UTF8ToString(title); });

EM_JS(void, JsShowMessage, (const char* text, const char* caption), {
  if (Module.showMessage) {
    Module.showMessage(UTF8ToString(text), UTF8ToString(caption));
  } else {
    // The browser's own alert and confirm take no caption, so it is dropped in the fallback.
    alert(UTF8ToString(text));
  }
});

EM_JS(int, JsAskYesNo, (const char* text, const char* caption), {
  if (Module.askYesNo) return Module.askYesNo(UTF8ToString(text), UTF8ToString(caption)) ? 1 : 0;
  return confirm(UTF8ToString(text)) ? 1 : 0;
});

// A refused request arrives as a rejected promise, which the empty catch functions absorb. The try
// block covers a browser that throws at once or returns no promise.
EM_JS(void, JsFullScreen, (int on), {
  try {
    if (on && !document.fullscreenElement && document.documentElement.requestFullscreen) {
      document.documentElement.requestFullscreen().catch(function() {});
    } else if (!on && document.fullscreenElement) {
      document.exitFullscreen().catch(function() {});
    }
  } catch (e) {
  }
});

// Hiding wins over an image, and a null image gives the default arrow. The hot spot moves to the
// middle of its enlarged pixel: hotX 3 at scale 4 becomes 3 * 4 + 2 = 14.
EM_JS(void, JsSetCursor,
      (const uint32_t* argb, int w, int h, int hotX, int hotY, int scale, int hidden), {
        const style = Module.canvas.style;
        if (hidden) {
          style.cursor = "none";
          return;
        }
        if (!argb) {
          style.cursor = "default";
          return;
        }
        const canvas = document.createElement("canvas");
        canvas.width = w * scale;
        canvas.height = h * scale;
        const context = canvas.getContext("2d");
        const image = context.createImageData(canvas.width, canvas.height);
        for (let y = 0; y < canvas.height; ++y) {
          for (let x = 0; x < canvas.width; ++x) {
            // `argb` is a byte address, so >> 2 turns it into an index of 32-bit words. Dividing
            // by scale repeats each source pixel as a block: with w 32 and scale 2, canvas pixel
            // (5, 3) reads word 1 * 32 + 2 = 34.
            const p = HEAPU32[(argb >> 2) + ((y / scale) | 0) * w + ((x / scale) | 0)];
            const o = (y * canvas.width + x) * 4;
            // ImageData holds bytes in the order red, green, blue, alpha, while the word has alpha
            // at the top.
            image.data[o] = (p >>> 16) & 255;
            image.data[o + 1] = (p >>> 8) & 255;
            image.data[o + 2] = p & 255;
            image.data[o + 3] = p >>> 24;
          }
        }
        context.putImageData(image, 0, 0);
        style.cursor = "url(" + canvas.toDataURL() + ") " + (hotX * scale + (scale >> 1)) + " " +
                       (hotY * scale + (scale >> 1)) + ", default";
      });

// A right click is game input, so the browser's menu must not open over it.
EM_JS(void, JsListenForContextMenu, (),
      { document.addEventListener("contextmenu", function(event) { event.preventDefault(); }); });

// The page's key names as the input scripts spell them; empty for a key the engine ignores.
std::string ScriptKeyName(const char* key, const char* code) {
  static const struct {
    const char* page;
    const char* script;
  } kNames[] = {
      {"Enter", "Return"},     {" ", "Space"},
      {"Escape", "Escape"},    {"ArrowLeft", "Left"},
      {"ArrowRight", "Right"}, {"ArrowUp", "Up"},
      {"ArrowDown", "Down"},   {"Backspace", "Backspace"},
      {"Tab", "Tab"},          {"Shift", "Shift"},
      {"Control", "Ctrl"},     {"Alt", "Alt"},
      {"PageUp", "PageUp"},    {"PageDown", "PageDown"},
      {"End", "End"},          {"Home", "Home"},
      {"Insert", "Insert"},    {"Delete", "Delete"},
  };
  for (const auto& name : kNames) {
    if (std::strcmp(key, name.page) == 0) return name.script;
  }
  // Only the character after F is tested, so F10 to F12 pass as well. The letter F alone has a
  // terminator there and goes on to the test by place.
  if (key[0] == 'F' && key[1] >= '1' && key[1] <= '9') return key;
  // Letters and digits by their place on the keyboard, whatever the layout writes there.
  if (std::strncmp(code, "Key", 3) == 0 && code[3] && !code[4]) return code + 3;
  // "Digit7" gives "7", as "KeyA" gives "A" above. A digit typed on the number pad has a code such
  // as "Numpad7" and gets an empty name.
  if (std::strncmp(code, "Digit", 5) == 0 && code[5] && !code[6]) return code + 5;
  return {};
}

// `kind` is 0 for a move, 1 for a press and 2 for a release. Returning true makes Emscripten
// cancel the browser's default action, such as starting a text selection.
EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* event, void*) {
  if (!g_platform) return EM_FALSE;
  int kind = type == EMSCRIPTEN_EVENT_MOUSEDOWN ? 1 : type == EMSCRIPTEN_EVENT_MOUSEUP ? 2 : 0;
  g_platform->OnPointer(kind, event->button, event->clientX, event->clientY);
  return kind != 0 ? EM_TRUE : EM_FALSE;
}

// A key without a script name keeps its browser action. A named one is consumed, so Tab does not
// move the page's focus, even if OnKey then finds no virtual key for it.
EM_BOOL OnKeyEvent(int type, const EmscriptenKeyboardEvent* event, void*) {
  if (!g_platform) return EM_FALSE;
  const std::string name = ScriptKeyName(event->key, event->code);
  if (name.empty()) return EM_FALSE;
  g_platform->OnKey(type == EMSCRIPTEN_EVENT_KEYDOWN, name, event->altKey, event->repeat);
  return EM_TRUE;
}

EM_BOOL OnResizeEvent(int, const EmscriptenUiEvent*, void*) {
  if (g_platform) g_platform->OnResize();
  return EM_FALSE;
}

EM_BOOL OnFocusEvent(int type, const EmscriptenFocusEvent*, void*) {
  if (g_platform) g_platform->OnFocus(type == EMSCRIPTEN_EVENT_FOCUS);
  return EM_FALSE;
}

std::string Utf8(const ByteString& text) { return Cp932ToUtf8(text.view()); }

}  // namespace

WebPlatform::WebPlatform(bool virtualClock)
    : virtual_(virtualClock), origin_(emscripten_get_now()) {
  // The page's test releases the virtual clock when it has set up what it watches.
  if (virtual_) hold_ = 0;
  g_platform = this;
}

WebPlatform::~WebPlatform() {
  // A newer platform may have taken the pointer over; destroying the older one must not clear it.
  if (g_platform == this) g_platform = nullptr;
}

void WebPlatform::Init() {
  const char* document = EMSCRIPTEN_EVENT_TARGET_DOCUMENT;
  // Listening on the document and not the canvas also catches moves and releases over the black
  // bars.
  emscripten_set_mousedown_callback(document, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mouseup_callback(document, nullptr, EM_FALSE, OnMouse);
  emscripten_set_mousemove_callback(document, nullptr, EM_FALSE, OnMouse);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKeyEvent);
  emscripten_set_keyup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnKeyEvent);
  emscripten_set_resize_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnResizeEvent);
  emscripten_set_focus_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocusEvent);
  emscripten_set_blur_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, nullptr, EM_FALSE, OnFocusEvent);
  JsListenForContextMenu();
}

void WebPlatform::OnPointer(int kind, int button, double clientX, double clientY) {
  // Event coordinates are CSS pixels but view_ is in device pixels: at ratio 1.5, clientX 200
  // becomes 300 before it is mapped to the picture.
  const double ratio = JsPixelRatio();
  int32_t x = 0, y = 0;
  view_.ToPicture(static_cast<int32_t>(clientX * ratio), static_cast<int32_t>(clientY * ratio), x,
                  y);
  if (kind == 0) {
    inputs_.push_back({MessageId::MouseMove, x, y, true});
    return;
  }
  // The browser numbers the buttons 0 left, 1 middle and 2 right; the middle one and extra ones
  // are dropped.
  if (button != 0 && button != 2) return;
  const bool left = button == 0;
  MessageId id = kind == 1 ? (left ? MessageId::LButtonDown : MessageId::RButtonDown)
                           : (left ? MessageId::LButtonUp : MessageId::RButtonUp);
  // As the scripted input does: the pointer moves to the button's place first.
  inputs_.push_back({MessageId::MouseMove, x, y, true});
  inputs_.push_back({id, x, y, true});
}

void WebPlatform::OnKey(bool down, const std::string& name, bool alt, bool repeat) {
  bool ignored = false;
  const int32_t code = VirtualKeyFromName(name, ignored);
  if (code < 0) return;
  // With Alt held a key is a system key, as Alt+Enter needs.
  if (down) {
    inputs_.push_back(
        {alt ? MessageId::SysKeyDown : MessageId::KeyDown, code, repeat ? 1 : 0, false});
  } else {
    inputs_.push_back({alt ? MessageId::SysKeyUp : MessageId::KeyUp, code, 0, false});
  }
}

// The fit is made in device pixels, then divided back to CSS pixels for the canvas. A 1280 x 960
// page at ratio 1.5 has 1920 x 1440 device pixels, room for 640 x 480 three times over. The cursor
// depends on this scale, so it is renewed last.
void WebPlatform::OnResize() {
  const double ratio = JsPixelRatio();
  view_ = PictureViewport::Fit(static_cast<int32_t>(JsPageWidth() * ratio),
                               static_cast<int32_t>(JsPageHeight() * ratio), width_, height_);
  JsPlaceCanvas(view_.x / ratio, view_.y / ratio, view_.w / ratio, view_.h / ratio);
  UpdateCursor();
}

void WebPlatform::OnFocus(bool active) {
  inputs_.push_back({MessageId::Activate, active ? 1 : 0, 0, false});
}

void WebPlatform::BeginFrame() { frameStart_ = emscripten_get_now(); }

double WebPlatform::FrameElapsed() const { return emscripten_get_now() - frameStart_; }

uint32_t WebPlatform::Now() {
  if (virtual_) return now_;
  // Going through int64_t makes the time wrap at 2^32 ms, about 49.7 days; converting a double
  // that large straight to uint32_t is undefined.
  return static_cast<uint32_t>(static_cast<int64_t>(emscripten_get_now() - origin_));
}

void WebPlatform::AdvanceTo(uint32_t to) {
  // A target behind the clock is ignored, so an old deadline or hold cannot turn time back.
  if (to <= now_) return;
  timer_.AdvanceClock(now_, to);
  timerNow_ = now_;
}

void WebPlatform::RunTimer() {
  if (virtual_) return;
  const uint32_t now = Now();
  // With timerNow_ at 2000 and now at 7000, timerNow_ jumps to 6000 and 1000 ticks run; the 4000
  // before them are lost.
  if (now - timerNow_ > kTimerCatchUpMs) timerNow_ = now - kTimerCatchUpMs;
  while (timerNow_ != now) timer_.Advance(++timerNow_);
}

void WebPlatform::Sleep(uint32_t ms) {
  if (virtual_) {
    AdvanceTo(now_ + ms);
    return;
  }
  // The page has no way to sleep; a wait this short is spent running the timer.
  const uint32_t until = Now() + ms;
  while (static_cast<int32_t>(until - Now()) > 0) RunTimer();
  // The loop can end just after the time is reached, before the timer saw it, so one more run
  // brings the timer up to date.
  RunTimer();
}

LocalTime WebPlatform::GetLocalTime() {
  if (virtual_) return VirtualLocalTime(now_);
  return SystemLocalTime();
}

void WebPlatform::ShowMessage(const ByteString& text, const ByteString& caption) {
  EchoMessage(text);
  // The converted strings are temporaries that live until the call returns; the page has made its
  // own strings from them by then.
  JsShowMessage(Utf8(text).c_str(), Utf8(caption).c_str());
}

bool WebPlatform::AskYesNo(const ByteString& text, const ByteString& caption) {
  EchoMessage(text);
  return JsAskYesNo(Utf8(text).c_str(), Utf8(caption).c_str()) != 0;
}

void WebPlatform::ShowScriptError(const ByteString& boxText, const ByteString& fileKey,
                                  int32_t line, const ByteString& message) {
  EchoScriptError(fileKey, line, message);
  JsShowMessage(Utf8(boxText).c_str(), "");
}

bool WebPlatform::CreateWindow(const ByteString& title, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  width_ = width;
  height_ = height;
  rgba_.assign(static_cast<size_t>(width) * height * 4, 0);
  // Alpha is set once here, because Present writes only the three colour bytes.
  for (size_t i = 3; i < rgba_.size(); i += 4) rgba_[i] = 255;
  JsCreateCanvas(width, height);
  // Set before the two calls below, as SetTitle and UpdateCursor do nothing without a window.
  hasWindow_ = true;
  SetTitle(title);
  OnResize();
  return true;
}

// The canvas keeps its last picture; only the flag changes, which turns later Present and SetTitle
// calls away.
void WebPlatform::DestroyWindow() { hasWindow_ = false; }

bool WebPlatform::SetTitle(const ByteString& title) {
  if (!hasWindow_) return false;
  JsSetTitle(Utf8(title).c_str());
  return true;
}

void WebPlatform::Present(const PixelView& image, const Rect& rect) {
  if (!hasWindow_) return;
  // Clipped to the image and the window, since both buffers are indexed without further checks. A
  // rectangle from -10 to 700 on a 640 wide picture becomes 0 to 640.
  const int32_t right = std::min({rect.right, image.width, width_});
  const int32_t bottom = std::min({rect.bottom, image.height, height_});
  const int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  if (right <= left || bottom <= top) return;
  for (int32_t y = top; y < bottom; ++y) {
    // The pitch counts pixels, not bytes, as it is added to a uint16_t pointer.
    const uint16_t* from = image.pixels + static_cast<ptrdiff_t>(y) * image.pitch;
    uint8_t* to = rgba_.data() + (static_cast<size_t>(y) * width_) * 4;
    for (int32_t x = left; x < right; ++x) {
      // Each channel widened from 5 bits as the desktop window does.
      const uint32_t p = from[x];
      const uint32_t r5 = (p >> 10) & 0x1F, g5 = (p >> 5) & 0x1F, b5 = p & 0x1F;
      uint8_t* q = to + x * 4;
      // Repeating the top three bits at the bottom reaches the full range: 31 gives 248 | 7 = 255,
      // 16 gives 128 | 4 = 132, and 0 stays 0.
      q[0] = static_cast<uint8_t>((r5 << 3) | (r5 >> 2));
      q[1] = static_cast<uint8_t>((g5 << 3) | (g5 >> 2));
      q[2] = static_cast<uint8_t>((b5 << 3) | (b5 >> 2));
    }
  }
  JsPutPixels(rgba_.data(), width_, height_, left, top, right - left, bottom - top);
}

FullScreenResult WebPlatform::SetFullScreen(bool on) {
  // The picture already fills the page with bars around it; the page's full screen is asked
  // for too, which the browser grants only while the player's own key press is handled.
  JsFullScreen(on ? 1 : 0);
  // Reported whether or not the browser agrees, because its answer comes later and is not passed
  // back.
  return FullScreenResult::Done;
}

// Events move the pointer here and not on arrival, so GetPosition matches the moves already
// posted, not those still waiting.
void WebPlatform::PostInput(MessageQueue& queue) {
  for (const Input& input : inputs_) {
    if (input.move) {
      pointerX_ = input.a;
      pointerY_ = input.b;
    }
    queue.Post(input.id, input.a, input.b);
  }
  inputs_.clear();
}

bool WebPlatform::PumpUntil(uint32_t deadline, MessageQueue& queue,
                            const std::function<bool()>& dispatch) {
  // Only for callers that insist on blocking; the main loop uses Pump.
  for (;;) {
    // Each round needs a fresh budget: once it is spent, Pump answers Pending even when the
    // deadline has passed.
    BeginFrame();
    switch (Pump(deadline, queue, dispatch)) {
      case Result::Stopped:
        return false;
      case Result::Reached:
        return true;
      case Result::Pending:
        // With a virtual clock, Sleep would move the time itself, which is left to Pump.
        if (!virtual_) Sleep(1);
        break;
    }
  }
}

// Does at least one full pass even if the deadline has already gone by, so input and tasks are
// served. With the page's clock it makes exactly one; with the virtual clock it repeats until the
// deadline, the hold, a stop or the spent budget.
EventPump::Result WebPlatform::Pump(uint32_t deadline, MessageQueue& queue,
                                    const std::function<bool()>& dispatch) {
  for (;;) {
    RunTimer();
    PostInput(queue);
    for (MainThreadTask* task : tasks_) task->RunOnMainThread(queue);
    if (!dispatch()) return Result::Stopped;
    const bool overBudget = FrameElapsed() > kFrameBudgetMs;
    // Held, no tick runs: what the page sends now is taken at the first pass at or after the
    // hold, where scripted input would be taken.
    held_ = virtual_ && now_ >= hold_;
    // Tested before the deadline, so a deadline that falls on the hold stays Pending until the
    // page moves the hold.
    if (held_) return Result::Pending;
    // The signed difference stays right when the clock wraps: with the deadline at 5 and the time
    // 10 ms earlier, at 0xFFFFFFFB, it gives -10. A reached deadline is still answered with
    // Pending when over budget, so the page gets its frame first.
    if (static_cast<int32_t>(Now() - deadline) >= 0) {
      return overBudget ? Result::Pending : Result::Reached;
    }
    if (!virtual_ || overBudget) return Result::Pending;
    // From 100 with deadline 400 and hold 250, the clock goes to 250, and the next pass serves
    // input there before it reports the hold.
    AdvanceTo(std::min(deadline, hold_));
  }
}

void WebPlatform::GetPosition(int32_t& x, int32_t& y) {
  x = pointerX_;
  y = pointerY_;
}

void WebPlatform::SetPosition(int32_t x, int32_t y) {
  // A page cannot move the system's pointer; the engine sees it where it put it until the
  // player moves it again.
  pointerX_ = x;
  pointerY_ = y;
}

void WebPlatform::ShowCursor(bool show) {
  // Calls are counted: the cursor is hidden while the counter is below 0, so two hides need two
  // shows.
  cursorCounter_ += show ? 1 : -1;
  UpdateCursor();
}

bool WebPlatform::SetCursorImage(const CursorImage* image) {
  // Null only clears the flag; cursorImage_ keeps the last image unused.
  hasCursorImage_ = image != nullptr;
  if (image) cursorImage_ = *image;
  UpdateCursor();
  return true;
}

void WebPlatform::UpdateCursor() {
  if (!hasWindow_) return;
  const CursorImage& c = cursorImage_;
  // The cursor was drawn for the 640 x 480 picture, so it grows with it.
  const double ratio = JsPixelRatio();
  // WholeScale counts device pixels and the cursor is sized in CSS pixels: 3 at ratio 1.5 gives 2,
  // while 1 at ratio 2 would be cut to 0 and is raised to 1.
  const int32_t scale = std::max(1, static_cast<int32_t>(view_.WholeScale() / ratio));
  JsSetCursor(hasCursorImage_ ? c.argb.data() : nullptr, c.width, c.height, c.hotX, c.hotY, scale,
              cursorCounter_ < 0 ? 1 : 0);
}

}  // namespace tsumugi

extern "C" {

// The page's test controls: the virtual clock stops at `time` until told otherwise.
EMSCRIPTEN_KEEPALIVE void tsumugi_hold(uint32_t time) {
  if (tsumugi::g_platform) tsumugi::g_platform->SetHold(time);
}

EMSCRIPTEN_KEEPALIVE uint32_t tsumugi_now() {
  return tsumugi::g_platform ? tsumugi::g_platform->Now() : 0;
}

// Tells what the last pass of Pump found, so after the hold is moved on it stays 1 until Pump runs
// again.
EMSCRIPTEN_KEEPALIVE int tsumugi_held() {
  return tsumugi::g_platform && tsumugi::g_platform->Held() ? 1 : 0;
}

}  // extern "C"
