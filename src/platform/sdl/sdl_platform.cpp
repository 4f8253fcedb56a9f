#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>
#include <sys/prctl.h>

#include <algorithm>
#include <chrono>
#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "base/text_encoding.h"
#include "platform/codecs/library_codecs.h"
#include "platform/common/dialog_echo.h"
#include "platform/common/input_script_writer.h"
#include "platform/common/key_names.h"
#include "platform/common/window_pixels.h"
#include "platform/message_queue.h"

namespace tsumugi {

namespace {

// The engine's strings are in code page 932, while SDL takes UTF-8.
std::string Utf8(const ByteString& text) { return Cp932ToUtf8(text.view()); }

std::string CaptionOrDefault(const ByteString& caption) {
  return caption.empty() ? std::string("Error") : Utf8(caption);
}

constexpr const char* kNoDisplayHint = "play with --headless to run without a window";

bool IsSet(const char* name) {
  const char* value = std::getenv(name);
  return value && *value;
}

// Whether a window can be shown, asked of SDL's video drivers once before the game starts: the
// game must not run on unseen. A driver the user chose is taken as it is.
bool CheckDisplay(std::string& error) {
  const bool chosen = IsSet("SDL_VIDEODRIVER");
  if (!chosen && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    error =
        std::string("no display (neither DISPLAY nor WAYLAND_DISPLAY is set): ") + kNoDisplayHint;
    return false;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open the display: ") + SDL_GetError() + "; " + kNoDisplayHint;
    return false;
  }
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  if (!chosen && (driver == "offscreen" || driver == "dummy")) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    // Name the display that could not be reached: a wrong or stale DISPLAY is the usual cause.
    std::string tried;
    if (IsSet("DISPLAY")) tried = "the X display \"" + std::string(std::getenv("DISPLAY")) + "\"";
    if (IsSet("WAYLAND_DISPLAY")) {
      tried += std::string(tried.empty() ? "" : " nor ") + "the Wayland display \"" +
               std::getenv("WAYLAND_DISPLAY") + "\"";
    }
    error = "no display (SDL could not open " + tried + " and found only its \"" + driver +
            "\" video driver, which shows nothing): " + kNoDisplayHint;
    return false;
  }
  // Video stays up for the window: starting it again there took as long as the first time.
  return true;
}

#if defined(SDL_VIDEO_DRIVER_X11)
int ReportXError(Display*, XErrorEvent* event) {
  std::fprintf(stderr, "tsumugi: X error %d on request %d (resource 0x%lx); going on\n",
               event->error_code, event->request_code, event->resourceid);
  return 0;
}
#endif

// Xlib's own handler ends the process on any protocol error. SDL can cause one itself as the
// window goes (its wake-up event for a waiting pump, sent on a connection of its own, can reach
// the server after the window is destroyed), and that must not turn a clean quit into a
// failure: errors are reported and the program goes on. Xlib is SDL's, loaded by it.
void KeepXErrorsNonFatal() {
#if defined(SDL_VIDEO_DRIVER_X11)
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver || std::string(driver) != "x11") return;
  void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
  if (!xlib) return;
  using Handler = int (*)(Display*, XErrorEvent*);
  auto setHandler = reinterpret_cast<Handler (*)(Handler)>(dlsym(xlib, "XSetErrorHandler"));
  if (setHandler) setHandler(&ReportXError);
  dlclose(xlib);  // SDL keeps it loaded
#endif
}

// The icon the window manager shows for the window, built into the program.
constexpr uint8_t kWindowIconPng[] = {
#include "window_icon_png.inc"
};

void SetWindowIcon(SDL_Window* window) {
  LibraryImageCodecs codecs;
  DecodedImage icon;
  if (!codecs.DecodePng(kWindowIconPng, sizeof kWindowIconPng, icon) || icon.channels != 4) return;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.width, icon.height, 32, icon.width * 4, SDL_PIXELFORMAT_RGBA32);
  if (!surface) return;
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

// A direct-rendering device: a GPU that OpenGL can use.
bool HasRenderDevice() {
  // With an error code passed in, a missing /dev/dri gives an empty range instead of an exception,
  // and the answer is false.
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", error)) {
    const std::string name = entry.path().filename().string();
    // rfind from position 0 tests for a prefix, so renderD128 and card0 both match.
    if (name.rfind("renderD", 0) == 0 || name.rfind("card", 0) == 0) return true;
  }
  return false;
}

}  // namespace

SdlPlatform::SdlPlatform(int32_t scale, Clock& clock) : requestedScale_(scale), clock_(clock) {
  // The environment is set here, before the font warm-up thread can read it.
  // One class for every game, whatever its caption, so that the desktop file can name it. X11
  // and Wayland take it when video starts.
  ::setenv("SDL_VIDEO_X11_WMCLASS", "tsumugi", 0);
  ::setenv("SDL_VIDEO_WAYLAND_WMCLASS", "tsumugi", 0);
  // Keys are buttons here, never text (text input stops with the window), so Xlib's input
  // method needs no compose table: reading the locale's, some 6,000 lines, was half of the
  // time SDL took to start video. A table the player names is still read.
  ::setenv("XCOMPOSEFILE", "/dev/null", 0);
}

SdlPlatform::~SdlPlatform() {
  if (recorder_) recorder_->Flush();
  recorder_.reset();
  if (recordFile_) std::fclose(recordFile_);
  DestroyWindow();
  if (cursor_) SDL_FreeCursor(cursor_);
  for (void* pad : pads_) SDL_GameControllerClose(static_cast<SDL_GameController*>(pad));
  if (initialised_) SDL_Quit();
}

bool SdlPlatform::RecordTo(const std::string& path, std::string& error) {
  recordFile_ = std::fopen(path.c_str(), "w");
  if (!recordFile_) {
    error = "cannot write the record file " + path;
    return false;
  }
  FILE* out = recordFile_;
  recorder_ = std::make_unique<InputScriptWriter>([out](const std::string& line) {
    // Each line is flushed at once, so the recording up to that point survives if the process
    // dies.
    std::fputs(line.c_str(), out);
    std::fflush(out);
  });
  return true;
}

void SdlPlatform::Begin(uint32_t origin, uint32_t seed,
                        const std::vector<std::string>& startLines) {
  if (recorder_) recorder_->Begin(origin, seed, startLines);
}

bool SdlPlatform::Init(std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  // Losing the focus in full screen is the engine's own business: it goes back to a window.
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // The click that activates the window is a click, as it is on Windows.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  // Without a GPU, OpenGL is a software rasteriser that takes a tenth of a second to start;
  // SDL's own software renderer draws a 640 x 480 picture at once.
  // Its renderer, though, would send the whole window to the server on every present, so the
  // engine draws into the window's pixels itself unless a renderer is asked for by name.
  if (!HasRenderDevice()) {
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    preferWindowSurface_ = !IsSet("SDL_RENDER_DRIVER");
  }
  // Xlib converts the caption for the legacy WM_NAME property through the character-type
  // locale; without it a Japanese title reads as Latin-1 there. Only LC_CTYPE: number
  // formatting stays the C library's.
  std::setlocale(LC_CTYPE, "");
  // The pump sleeps to each frame's deadline; the kernel's default 50 us of timer slack would
  // make every wake-up late by about that much.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  if (SDL_Init(SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL: ") + SDL_GetError();
    return false;
  }
  initialised_ = true;
  // Gamepads are looked for after the first picture (see PumpUntil).
  if (!CheckDisplay(error)) return false;
  KeepXErrorsNonFatal();
  return true;
}

void SdlPlatform::StartPads() {
  padsStarted_ = true;
  // Without a gamepad subsystem the keyboard and mouse still play the game. The pads already
  // plugged in arrive as added devices, as a pad plugged in later does.
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
}

void SdlPlatform::ShowMessage(const ByteString& text, const ByteString& caption) {
  EchoMessage(text);
  std::string utf8 = Utf8(text);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, CaptionOrDefault(caption).c_str(),
                           utf8.c_str(), window_);
}

bool SdlPlatform::AskYesNo(const ByteString& text, const ByteString& caption) {
  std::string utf8 = Utf8(text);
  std::string title = CaptionOrDefault(caption);
  EchoMessage(text);
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "いいえ"},
  };
  SDL_MessageBoxData data{
      SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), utf8.c_str(), 2, buttons, nullptr};
  int chosen = 0;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return false;
  return chosen == 1;
}

void SdlPlatform::ShowScriptError(const ByteString& boxText, const ByteString& fileKey,
                                  int32_t line, const ByteString& message) {
  EchoScriptError(fileKey, line, message);
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", Utf8(boxText).c_str(), window_);
}

bool SdlPlatform::CreateWindow(const ByteString& title, int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
  if (!videoStarted_) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
      std::fprintf(stderr, "tsumugi: cannot open a window: %s\n", SDL_GetError());
      return false;
    }
    videoStarted_ = true;
    // The X server's configure events tell the window's real size (see UpdateScaling).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }
  int32_t scale = requestedScale_;
  if (scale <= 0) {
    SDL_Rect usable{0, 0, width, height};
    SDL_GetDisplayUsableBounds(0, &usable);
    // Leave room for the window frame.
    scale = std::max(1, std::min((usable.w - 16) / width, (usable.h - 64) / height));
  }
  window_ = SDL_CreateWindow(Utf8(title).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                             width * scale, height * scale, SDL_WINDOW_SHOWN);
  if (!window_) return false;
  SetWindowIcon(window_);
  windowSurface_ = preferWindowSurface_ && SDL_GetWindowSurface(window_) != nullptr;
  if (windowSurface_) {
    picture_.assign(static_cast<size_t>(width) * height, 0);
    fullRedraw_ = true;
  } else {
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      DestroyWindow();
      return false;
    }
  }
  SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  x11Window_ = 0;
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window_, &info) && info.subsystem == SDL_SYSWM_X11) {
    x11Window_ = info.info.x11.window;
  }
  UpdateScaling();
  // The engine widens its 5-bit channels itself, so the window shows exactly the colours the
  // snapshots have, whatever rounding the renderer would use.
  if (renderer_) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) {
      DestroyWindow();
      return false;
    }
  }
  // No input method for the window: keys are buttons here, not text.
  SDL_StopTextInput();
  // What .cur asked for before there was a window (UpdateScaling has built its cursor).
  if (cursorCounter_ < 0) SDL_ShowCursor(SDL_DISABLE);
  return true;
}

void SdlPlatform::DestroyWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  windowSurface_ = false;
  picture_.clear();
  lastSurface_ = nullptr;
}

bool SdlPlatform::SetTitle(const ByteString& title) {
  if (!window_) return false;
  SDL_SetWindowTitle(window_, Utf8(title).c_str());
  return true;
}

void SdlPlatform::UpdateScaling() {
  if (!window_ || (!renderer_ && !windowSurface_)) return;
  if (!x11Window_) SDL_GetWindowSize(window_, &windowWidth_, &windowHeight_);
  pointerView_ = PictureViewport::Fit(windowWidth_, windowHeight_, width_, height_);
  if (x11Window_) {
    // On X11 the output is the window's own pixels; only the part the server shows counts.
    drawView_ = pointerView_;
  } else {
    int w = 0, h = 0;
    if (renderer_) {
      SDL_GetRendererOutputSize(renderer_, &w, &h);
    } else {
      SDL_GetWindowSizeInPixels(window_, &w, &h);
    }
    drawView_ = PictureViewport::Fit(w, h, width_, height_);
  }
  fullRedraw_ = true;
  pictureScale_ = pointerView_.WholeScale();
  if (hasCursorImage_ && cursorScale_ != pictureScale_) BuildCursor();
}

void SdlPlatform::Redraw() {
  if (windowSurface_) {
    fullRedraw_ = true;
    PresentToSurface({0, 0, width_, height_});
    return;
  }
  if (!renderer_) return;
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  const SDL_Rect to{drawView_.x, drawView_.y, drawView_.w, drawView_.h};
  SDL_RenderCopy(renderer_, texture_, nullptr, &to);
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::PresentToSurface(const Rect& rect) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (!surface) return;
  // A resized window gets new pixels, with nothing in them.
  if (surface != lastSurface_ || surface->w != lastSurfaceWidth_ ||
      surface->h != lastSurfaceHeight_) {
    fullRedraw_ = true;
  }
  lastSurface_ = surface;
  lastSurfaceWidth_ = surface->w;
  lastSurfaceHeight_ = surface->h;
  const bool full = fullRedraw_;
  const Rect area =
      WindowRectOf(drawView_, full ? Rect{0, 0, width_, height_} : rect, surface->w, surface->h);
  if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
  if (full) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
  if (!IsRectEmpty(area)) {
    if (surface->format->format == SDL_PIXELFORMAT_RGB888) {
      auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                             static_cast<ptrdiff_t>(area.top) * surface->pitch) +
                 area.left;
      ScaleIntoWindow(picture_.data(), width_, drawView_, area, to, surface->pitch);
    } else {
      scratch_.resize(static_cast<size_t>(area.Width()) * area.Height());
      ScaleIntoWindow(picture_.data(), width_, drawView_, area, scratch_.data(), area.Width() * 4);
      uint8_t* to = static_cast<uint8_t*>(surface->pixels) +
                    static_cast<ptrdiff_t>(area.top) * surface->pitch +
                    static_cast<ptrdiff_t>(area.left) * surface->format->BytesPerPixel;
      SDL_ConvertPixels(area.Width(), area.Height(), SDL_PIXELFORMAT_RGB888, scratch_.data(),
                        area.Width() * 4, surface->format->format, to, surface->pitch);
    }
  }
  if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
  if (full) {
    SDL_UpdateWindowSurface(window_);
    fullRedraw_ = false;
  } else if (!IsRectEmpty(area)) {
    const SDL_Rect changed{area.left, area.top, area.Width(), area.Height()};
    SDL_UpdateWindowSurfaceRects(window_, &changed, 1);
  }
}

void SdlPlatform::Present(const PixelView& image, const Rect& rect) {
  if (!texture_ && !windowSurface_) return;
  int32_t right = std::min({rect.right, image.width, width_});
  int32_t bottom = std::min({rect.bottom, image.height, height_});
  int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  if (right <= left || bottom <= top) return;
  const Rect clipped{left, top, right, bottom};
  presented_ = true;
  if (windowSurface_) {
    WidenRgb555(image, clipped, picture_.data() + static_cast<ptrdiff_t>(top) * width_ + left,
                width_ * 4);
    PresentToSurface(clipped);
    return;
  }
  SDL_Rect r{left, top, right - left, bottom - top};
  void* pixels = nullptr;
  int pitch = 0;
  if (SDL_LockTexture(texture_, &r, &pixels, &pitch) != 0) return;
  WidenRgb555(image, clipped, static_cast<uint32_t*>(pixels), pitch);
  SDL_UnlockTexture(texture_);
  Redraw();
}

FullScreenResult SdlPlatform::SetFullScreen(bool on) {
  if (!window_) return FullScreenResult::Failed;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return FullScreenResult::Failed;
  }
  fullScreen_ = on;
  // Back in a window, it is centred again as when it was created.
  if (!on) SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
  UpdateScaling();
  // An existing window has its renderer and texture, as CreateWindow keeps no half-built one, so
  // Redraw needs no check.
  Redraw();
  return FullScreenResult::Done;
}

void SdlPlatform::Raise() {
  if (!window_) return;
  // A minimised window has to be restored before raising it can bring it into view.
  SDL_RestoreWindow(window_);
  SDL_RaiseWindow(window_);
}

void SdlPlatform::Translate(const SDL_Event& event, MessageQueue& queue) {
  switch (event.type) {
    case SDL_QUIT:
      if (recorder_) recorder_->Close(clock_.Now());
      queue.Post(MessageId::Close);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          if (recorder_) recorder_->Close(clock_.Now());
          queue.Post(MessageId::Close);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          fullRedraw_ = true;
          queue.Post(MessageId::Paint);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
          // Under X11 the configure event below has the size; SDL's may be only what it asked.
          if (x11Window_) break;
          UpdateScaling();
          queue.Post(MessageId::Paint);
          break;
        case SDL_WINDOWEVENT_FOCUS_LOST:
          queue.Post(MessageId::Activate, 0);
          break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
          queue.Post(MessageId::Activate, 1);
          break;
        default:
          break;
      }
      break;
    case SDL_SYSWMEVENT: {
      const SDL_SysWMmsg* msg = event.syswm.msg;
      if (!msg || msg->subsystem != SDL_SYSWM_X11 || !x11Window_) break;
      const XEvent& x = msg->msg.x11.event;
      if (x.type != ConfigureNotify || x.xconfigure.window != x11Window_) break;
      if (x.xconfigure.width == windowWidth_ && x.xconfigure.height == windowHeight_) break;
      windowWidth_ = x.xconfigure.width;
      windowHeight_ = x.xconfigure.height;
      UpdateScaling();
      queue.Post(MessageId::Paint);
      break;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool ignored = false;
      int32_t code = event.key.keysym.sym == SDLK_KP_ENTER
                         ? vk::kReturn
                         : VirtualKeyFromName(SDL_GetKeyName(event.key.keysym.sym), ignored);
      if (code < 0) break;
      const bool down = event.type == SDL_KEYDOWN;
      // With Alt held a key is a system key (WM_SYSKEYDOWN), as Alt+Enter needs.
      const bool alt = (event.key.keysym.mod & KMOD_ALT) != 0;
      if (recorder_) recorder_->Key(clock_.Now(), down, code, alt);
      if (down) {
        queue.Post(alt ? MessageId::SysKeyDown : MessageId::KeyDown, code,
                   event.key.repeat ? 1 : 0);
      } else {
        queue.Post(alt ? MessageId::SysKeyUp : MessageId::KeyUp, code);
      }
      break;
    }
    case SDL_MOUSEMOTION: {
      int32_t x = 0, y = 0;
      pointerView_.ToPicture(event.motion.x, event.motion.y, x, y);
      if (recorder_) recorder_->Move(clock_.Now(), x, y);
      queue.Post(MessageId::MouseMove, x, y);
      break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      const bool down = event.type == SDL_MOUSEBUTTONDOWN;
      const bool left = event.button.button == SDL_BUTTON_LEFT;
      if (!left && event.button.button != SDL_BUTTON_RIGHT) break;
      int32_t x = 0, y = 0;
      pointerView_.ToPicture(event.button.x, event.button.y, x, y);
      if (recorder_) recorder_->Button(clock_.Now(), down, left, x, y);
      if (left) {
        queue.Post(down ? MessageId::LButtonDown : MessageId::LButtonUp, x, y);
      } else {
        queue.Post(down ? MessageId::RButtonDown : MessageId::RButtonUp, x, y);
      }
      break;
    }
    case SDL_MOUSEWHEEL: {
      if (event.wheel.y == 0) break;
      int wx = 0, wy = 0;
      SDL_GetMouseState(&wx, &wy);
      int32_t x = 0, y = 0;
      pointerView_.ToPicture(wx, wy, x, y);
      const bool up = (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) != (event.wheel.y > 0);
      if (recorder_) recorder_->Wheel(clock_.Now(), up, x, y);
      queue.Post(MessageId::MouseWheel, up ? 1 : -1);
      break;
    }
    default:
      TranslatePad(event, queue);
      break;
  }
}

void SdlPlatform::TranslatePad(const SDL_Event& event, MessageQueue& queue) {
  switch (event.type) {
    case SDL_CONTROLLERDEVICEADDED:
      if (SDL_GameController* pad = SDL_GameControllerOpen(event.cdevice.which)) {
        pads_.push_back(pad);
      }
      break;
    case SDL_CONTROLLERDEVICEREMOVED:
      for (auto it = pads_.begin(); it != pads_.end(); ++it) {
        auto* pad = static_cast<SDL_GameController*>(*it);
        if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad)) == event.cdevice.which) {
          SDL_GameControllerClose(pad);
          pads_.erase(it);
          break;
        }
      }
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      PadButton button;
      switch (event.cbutton.button) {
        case SDL_CONTROLLER_BUTTON_A:
          button = PadButton::A;
          break;
        case SDL_CONTROLLER_BUTTON_B:
          button = PadButton::B;
          break;
        case SDL_CONTROLLER_BUTTON_X:
          button = PadButton::X;
          break;
        case SDL_CONTROLLER_BUTTON_Y:
          button = PadButton::Y;
          break;
        case SDL_CONTROLLER_BUTTON_BACK:
          button = PadButton::Back;
          break;
        case SDL_CONTROLLER_BUTTON_START:
          button = PadButton::Start;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_UP:
          button = PadButton::Up;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
          button = PadButton::Down;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
          button = PadButton::Left;
          break;
        case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
          button = PadButton::Right;
          break;
        default:
          return;
      }
      const bool down = event.type == SDL_CONTROLLERBUTTONDOWN;
      if (recorder_) recorder_->Pad(clock_.Now(), static_cast<int32_t>(button), down);
      queue.Post(MessageId::PadButton, static_cast<int32_t>(button), down ? 1 : 0);
      break;
    }
    case SDL_CONTROLLERAXISMOTION: {
      if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
        stickX_ = event.caxis.value;
      } else if (event.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY) {
        stickY_ = event.caxis.value;
      } else {
        break;
      }
      if (recorder_) recorder_->Stick(clock_.Now(), stickX_, stickY_);
      queue.Post(MessageId::PadStick, stickX_, stickY_);
      break;
    }
    default:
      break;
  }
}

bool SdlPlatform::PumpUntil(uint32_t deadline, MessageQueue& queue,
                            const std::function<bool()>& dispatch) {
  for (;;) {
    SDL_Event event;
    while (SDL_PollEvent(&event)) Translate(event, queue);
    for (MainThreadTask* task : tasks_) task->RunOnMainThread(queue);
    if (!dispatch()) return false;
    // The search for gamepads (a millisecond or more) waits until the window shows a picture.
    if (!padsStarted_ && presented_) StartPads();
    const uint32_t now = clock_.Now();
    if (now >= deadline) return true;
    const uint32_t remaining = deadline - now;
    if (remaining > 2) {
      // Asleep until an event arrives, the last two milliseconds begin or a device's task is
      // due. What no event announces (a second copy's request on the instance socket) is
      // looked at every kLongestSleepMs.
      uint32_t sleep = std::min(remaining - 2, kLongestSleepMs);
      for (MainThreadTask* task : tasks_) {
        uint32_t in = 0;
        if (task->NextRun(now, in)) sleep = std::min(sleep, in);
      }
      if (sleep > 0 && SDL_WaitEventTimeout(&event, static_cast<int>(sleep))) {
        Translate(event, queue);
      }
    } else {
      // The clock is the steady clock in whole milliseconds: sleep to the very moment it turns
      // to the deadline, so the wait ends neither early nor a millisecond late.
      const auto sinceTurn =
          std::chrono::steady_clock::now().time_since_epoch() % std::chrono::milliseconds(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(remaining) - sinceTurn);
    }
  }
}

void SdlPlatform::GetPosition(int32_t& x, int32_t& y) {
  x = y = 0;
  if (!videoStarted_) return;
  // Over the window SDL keeps the position from its events; elsewhere (a captured drag, a
  // pointer beside the window) the system is asked.
  int wx = 0, wy = 0;
  if (window_ && SDL_GetMouseFocus() == window_) {
    SDL_GetMouseState(&wx, &wy);
  } else {
    int gx = 0, gy = 0, left = 0, top = 0;
    SDL_GetGlobalMouseState(&gx, &gy);
    if (window_) SDL_GetWindowPosition(window_, &left, &top);
    wx = gx - left;
    wy = gy - top;
  }
  pointerView_.ToPicture(wx, wy, x, y);
}

void SdlPlatform::SetPosition(int32_t x, int32_t y) {
  if (!window_) return;
  int32_t wx = 0, wy = 0;
  pointerView_.ToWindow(x, y, wx, wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

void SdlPlatform::Capture(bool on) {
  if (videoStarted_) SDL_CaptureMouse(on ? SDL_TRUE : SDL_FALSE);
}

// Two hides followed by one show leave the counter at -1 and the pointer hidden. Before video
// starts only the counter changes, and CreateWindow applies it.
void SdlPlatform::ShowCursor(bool show) {
  // SDL has a switch where the system has a counter; the counter is kept here.
  cursorCounter_ += show ? 1 : -1;
  if (videoStarted_) SDL_ShowCursor(cursorCounter_ >= 0 ? SDL_ENABLE : SDL_DISABLE);
}

bool SdlPlatform::SetCursorImage(const CursorImage* image) {
  if (!videoStarted_) {
    // Kept for the window, which builds it when it opens.
    hasCursorImage_ = image != nullptr;
    if (image) cursorImage_ = *image;
    return true;
  }
  if (!image) {
    // The standard arrow is set first, so the cursor being freed is no longer in use.
    SDL_SetCursor(SDL_GetDefaultCursor());
    if (cursor_) SDL_FreeCursor(cursor_);
    cursor_ = nullptr;
    hasCursorImage_ = false;
    return true;
  }
  // BuildCursor reads cursorImage_, so the new image has to be stored before it is known to work.
  // On failure the old image is put back; the old cursor_ is still in place, since BuildCursor
  // replaces it only on success.
  CursorImage previous = std::move(cursorImage_);
  const bool hadImage = hasCursorImage_;
  cursorImage_ = *image;
  hasCursorImage_ = true;
  if (BuildCursor()) return true;
  cursorImage_ = std::move(previous);
  hasCursorImage_ = hadImage;
  return false;
}

bool SdlPlatform::BuildCursor() {
  // The cursor was drawn for the 640 x 480 picture, so it grows with it.
  const CursorImage& image = cursorImage_;
  const int32_t scale = pictureScale_;
  const int32_t w = image.width * scale, h = image.height * scale;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  for (int32_t y = 0; y < h; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                            static_cast<ptrdiff_t>(y) * surface->pitch);
    const uint32_t* from = image.argb.data() + static_cast<size_t>(y / scale) * image.width;
    // Each source pixel is repeated scale times across and down: at scale 2, columns 0 and 1 both
    // take source column 0.
    for (int32_t x = 0; x < w; ++x) row[x] = from[x / scale];
  }
  // The hot spot lands in the middle of its enlarged pixel: at scale 3, column 5 covers 15 to 17
  // and the hot spot is 16.
  SDL_Cursor* cursor = SDL_CreateColorCursor(surface, image.hotX * scale + scale / 2,
                                             image.hotY * scale + scale / 2);
  SDL_FreeSurface(surface);
  if (!cursor) return false;
  // The new cursor is in use before the old one is freed, so the pointer never refers to a freed
  // cursor.
  SDL_SetCursor(cursor);
  if (cursor_) SDL_FreeCursor(cursor_);
  cursor_ = cursor;
  // Noted only on success, so after a failed build at a new scale the next UpdateScaling tries
  // again.
  cursorScale_ = scale;
  return true;
}

}  // namespace tsumugi
