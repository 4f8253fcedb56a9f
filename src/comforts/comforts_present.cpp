// The way to the window: the display as the game drew it, and over it, in a frame of the
// comforts' own, the history, the menu, the skip or auto mark and the note.
#include <string>

#include "comforts/comforts.h"
#include "commands/engine.h"

namespace tsumugi {

namespace {}  // namespace

bool Comforts::OverlayShown() const {
  return history_.open || menu_.Open() || Skipping() || autoMode_ || !note_.empty();
}

void Comforts::Present(bool midPump) {
  Rect& dirty = e_.app.frame.dirtyRect;
  const bool shown = OverlayShown();
  if (!shown && !overlayOnWindow_) {
    // No comfort in sight: exactly what the game presents.
    if (IsRectEmpty(dirty)) return;
    if (e_.app.windowAlive) e_.platform.video->Present(e_.gfx.display.View(), dirty);
    dirty = Rect{};
    return;
  }
  if (IsRectEmpty(dirty) && !overlayChanged_) return;
  const uint32_t now = machine_.Now();
  // Skipping draws at most a frame each 16 ms; what changed meanwhile waits in the dirty area.
  if (Skipping() && !overlayChanged_ && now - lastPresent_ < kComfortFrameMs) return;
  const Rect all{0, 0, e_.gfx.display.Width(), e_.gfx.display.Height()};
  if (e_.app.windowAlive) {
    if (shown) {
      Compose();
      e_.platform.video->Present(frame_.View(), all);
    } else {
      e_.platform.video->Present(e_.gfx.display.View(), all);
    }
  }
  overlayOnWindow_ = shown;
  overlayChanged_ = false;
  if (!midPump) dirty = Rect{};
  lastPresent_ = now;
}

void Comforts::Repaint() {
  // Called only while an overlay is shown; otherwise the window procedure paints the display.
  if (!e_.app.windowAlive) return;
  Compose();
  e_.platform.video->Present(frame_.View(), {0, 0, frame_.Width(), frame_.Height()});
}

void Comforts::Compose() {
  const Surface& display = e_.gfx.display;
  if (frame_.Width() != display.Width() || frame_.Height() != display.Height()) {
    frame_.Create(display.Width(), display.Height());
  }
  if (history_.open || menu_.Open()) {
    OverlayPainter::Dim(frame_, display);
  } else {
    frame_.Copy(0, 0, display.Width(), display.Height(), display, 0, 0);
  }
  if (history_.open) DrawHistory();
  if (menu_.Open()) menu_.Draw(frame_, painter_, settings_);
  DrawMarks();
}

void Comforts::DrawHistory() {
  const MessageWindow& window = e_.text.window;
  const TextStyle& style = window.style;
  painter_.SetFont(style.faceName, style.size);
  const int32_t lineHeight = painter_.LineHeight() + std::max(style.leading, 0) + 4;
  int32_t y = 48;
  for (const ByteString& line : pages_.At(history_.page)) {
    if (y + lineHeight > frame_.Height() - 40) break;
    painter_.DrawText(frame_, 40, y, line, style.textColour);
    y += lineHeight;
  }
  painter_.SetFont({}, 16);
  const std::string where =
      "History " + std::to_string(history_.page + 1) + " / " + std::to_string(pages_.Count());
  painter_.DrawText(frame_, 40, 16, ByteString(where.c_str()), 0x80E0FF);
}

void Comforts::DrawMarks() {
  painter_.SetFont({}, 16);
  const char* mark = Skipping() ? "SKIP >>" : autoMode_ ? "AUTO" : nullptr;
  if (mark && !history_.open && !menu_.Open()) {
    const ByteString text(mark);
    const int32_t width = painter_.Measure(text);
    const Rect area{frame_.Width() - width - 16, 4, frame_.Width() - 4, 26};
    OverlayPainter::Panel(frame_, area);
    painter_.DrawText(frame_, area.left + 6, 7, text, 0x80FFFF);
  }
  if (!note_.empty()) {
    const int32_t width = std::min(painter_.Measure(note_), frame_.Width() - 16);
    const Rect area{4, frame_.Height() - 28, 16 + width, frame_.Height() - 4};
    OverlayPainter::Panel(frame_, area);
    painter_.DrawText(frame_, 10, frame_.Height() - 25, note_, 0xFFFFFF);
  }
}

}  // namespace tsumugi
