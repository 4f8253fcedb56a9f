#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <cstdio>

#include "app/message_queue.h"
#include "base/text_encoding.h"
#include "platform/common/key_names.h"

namespace tsumugi {

namespace {

std::string Utf8(const ByteString& text) { return Cp932ToUtf8(text.view()); }

std::string CaptionOrDefault(const ByteString& caption) {
  return caption.empty() ? std::string("Error") : Utf8(caption);
}

std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c != '\r') {
      out += c;
    }
  }
  return out;
}

}  // namespace

SdlPlatform::SdlPlatform(int32_t scale, Clock& clock) : requestedScale_(scale), clock_(clock) {}

SdlPlatform::~SdlPlatform() {
  DestroyWindow();
  if (initialised_) SDL_Quit();
}

bool SdlPlatform::Init(std::string& error) {
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  initialised_ = true;
  return true;
}

void SdlPlatform::ShowMessage(const ByteString& text, const ByteString& caption) {
  std::string utf8 = Utf8(text);
  std::fprintf(stderr, "message: %s\n", OneLine(utf8).c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_INFORMATION, CaptionOrDefault(caption).c_str(),
                           utf8.c_str(), window_);
}

bool SdlPlatform::AskYesNo(const ByteString& text, const ByteString& caption) {
  std::string utf8 = Utf8(text);
  std::string title = CaptionOrDefault(caption);
  std::fprintf(stderr, "message: %s\n", OneLine(utf8).c_str());
  const SDL_MessageBoxButtonData buttons[] = {
      {SDL_MESSAGEBOX_BUTTON_RETURNKEY_DEFAULT, 1, "はい"},
      {SDL_MESSAGEBOX_BUTTON_ESCAPEKEY_DEFAULT, 0, "いいえ"},
  };
  SDL_MessageBoxData data{SDL_MESSAGEBOX_INFORMATION, nullptr, title.c_str(), utf8.c_str(), 2,
                          buttons, nullptr};
  int chosen = 0;
  if (SDL_ShowMessageBox(&data, &chosen) != 0) return false;
  return chosen == 1;
}

void SdlPlatform::ShowScriptError(const ByteString& boxText, const ByteString& fileKey,
                                  int32_t line, const ByteString& message) {
  std::fprintf(stderr, "script error: FILE %s LINE %d: %s\n", OneLine(Utf8(fileKey)).c_str(),
               line, OneLine(Utf8(message)).c_str());
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, "Error", Utf8(boxText).c_str(), window_);
}

bool SdlPlatform::CreateWindow(const ByteString& title, int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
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
  renderer_ = SDL_CreateRenderer(window_, -1, 0);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    DestroyWindow();
    return false;
  }
  SDL_RenderSetLogicalSize(renderer_, width, height);
  UpdateScaling();
  texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING,
                               width, height);
  if (!texture_) {
    DestroyWindow();
    return false;
  }
  // No input method for the window: keys are buttons here, not text.
  SDL_StopTextInput();
  return true;
}

void SdlPlatform::DestroyWindow() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
}

bool SdlPlatform::SetTitle(const ByteString& title) {
  if (!window_) return false;
  SDL_SetWindowTitle(window_, Utf8(title).c_str());
  return true;
}

void SdlPlatform::UpdateScaling() {
  if (!renderer_ || !window_) return;
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  // Whole-number scaling when it fits, smooth letterboxing otherwise (a small desktop).
  SDL_RenderSetIntegerScale(renderer_, (w >= width_ && h >= height_) ? SDL_TRUE : SDL_FALSE);
}

void SdlPlatform::Redraw() {
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::Present(const PixelView& image, const Rect& rect) {
  if (!texture_) return;
  int32_t right = std::min({rect.right, image.width, width_});
  int32_t bottom = std::min({rect.bottom, image.height, height_});
  int32_t left = std::max(rect.left, 0), top = std::max(rect.top, 0);
  if (right <= left || bottom <= top) return;
  SDL_Rect r{left, top, right - left, bottom - top};
  const uint16_t* first = image.pixels + static_cast<ptrdiff_t>(top) * image.pitch + left;
  SDL_UpdateTexture(texture_, &r, first, image.pitch * 2);
  Redraw();
}

FullScreenResult SdlPlatform::SetFullScreen(bool on) {
  if (!window_) return FullScreenResult::Failed;
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    return FullScreenResult::Failed;
  }
  fullScreen_ = on;
  UpdateScaling();
  Redraw();
  return FullScreenResult::Done;
}

void SdlPlatform::Translate(const SDL_Event& event, MessageQueue& queue) {
  switch (event.type) {
    case SDL_QUIT:
      queue.Post(MessageId::Close);
      break;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
          queue.Post(MessageId::Close);
          break;
        case SDL_WINDOWEVENT_EXPOSED:
          queue.Post(MessageId::Paint);
          break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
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
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      bool alt = false;
      int32_t code = VirtualKeyFromName(SDL_GetKeyName(event.key.keysym.sym), alt);
      if (code < 0) break;
      if (event.type == SDL_KEYUP) {
        queue.Post(MessageId::KeyUp, code);
      } else if (event.key.keysym.mod & KMOD_ALT) {
        queue.Post(MessageId::SysKeyDown, code);
      } else {
        queue.Post(MessageId::KeyDown, code);
      }
      break;
    }
    case SDL_MOUSEMOTION:
      queue.Post(MessageId::MouseMove, event.motion.x, event.motion.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      bool down = event.type == SDL_MOUSEBUTTONDOWN;
      if (event.button.button == SDL_BUTTON_LEFT) {
        queue.Post(down ? MessageId::LButtonDown : MessageId::LButtonUp, event.button.x,
                   event.button.y);
      } else if (event.button.button == SDL_BUTTON_RIGHT) {
        queue.Post(down ? MessageId::RButtonDown : MessageId::RButtonUp, event.button.x,
                   event.button.y);
      }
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
    uint32_t now = clock_.Now();
    if (now >= deadline) return true;
    if (now + 8 <= deadline) SDL_Delay(4);
  }
}

void SdlPlatform::GetPosition(int32_t& x, int32_t& y) {
  int wx = 0, wy = 0;
  SDL_GetMouseState(&wx, &wy);
  float lx = 0, ly = 0;
  if (renderer_) {
    SDL_RenderWindowToLogical(renderer_, wx, wy, &lx, &ly);
  } else {
    lx = static_cast<float>(wx);
    ly = static_cast<float>(wy);
  }
  x = static_cast<int32_t>(lx);
  y = static_cast<int32_t>(ly);
}

void SdlPlatform::SetPosition(int32_t x, int32_t y) {
  if (!window_ || !renderer_) return;
  int wx = 0, wy = 0;
  SDL_RenderLogicalToWindow(renderer_, static_cast<float>(x), static_cast<float>(y), &wx, &wy);
  SDL_WarpMouseInWindow(window_, wx, wy);
}

}  // namespace tsumugi
