/*
 * Draws Shift-JIS text character by character through a cached font face and shades the surfaces
 * behind it. A font has to be set before text is measured or drawn, since both return 0 while
 * there is no face. Both advance by the same character widths, so a measured width equals the
 * drawn one.
 */
#include "comforts/overlay_painter.h"

#include "text/message_window.h"

namespace tsumugi {

namespace {
// "ＭＳ ゴシック" in Shift-JIS: what the game's own fonts fall back to.
const char kGothic[] = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
}  // namespace

void OverlayPainter::SetFont(const ByteString& face, int32_t size) {
  FontRequest request;
  request.faceName = face.empty() ? ByteString(kGothic) : face;
  request.cellHeight = size > 0 ? size : 16;
  // An unchanged request keeps its face, so setting the font repeatedly costs little. After a
  // failed creation there is no face, and the same request is tried again.
  if (face_ && request == request_) return;
  request_ = request;
  size_ = request.cellHeight;
  face_ = fonts_ ? fonts_->CreateFont(request) : nullptr;
}

int32_t OverlayPainter::Measure(const ByteString& text) {
  if (!face_) return 0;
  int32_t width = 0;
  for (const char* p = text.c_str(); *p;) {
    uint16_t code = 0;
    p += NextSjisChar(p, code);
    width += face_->MeasureChar(code);
  }
  return width;
}

int32_t OverlayPainter::DrawText(Surface& target, int32_t x, int32_t y, const ByteString& text,
                                 ColourRef colour) {
  if (!face_ || !target.IsCreated()) return 0;
  const GlyphCanvas canvas{target.Pixels(), target.Width(), target.Height(), target.Pitch()};
  int32_t pen = x;
  for (const char* p = text.c_str(); *p;) {
    uint16_t code = 0;
    p += NextSjisChar(p, code);
    // The shadow goes first so that the character covers it where they overlap.
    face_->DrawChar(code, canvas, pen + 1, y + 1, ToRgb555(0));
    face_->DrawChar(code, canvas, pen, y, ToRgb555(colour));
    pen += face_->MeasureChar(code);
  }
  return pen - x;
}

void OverlayPainter::Dim(Surface& target, const Surface& picture) {
  target.DarkenCopy(0, 0, target.Width(), target.Height(), picture, 0, 0, 80);
}

void OverlayPainter::Panel(Surface& target, const Rect& area) {
  target.BlendFill(area.left, area.top, area.Width(), area.Height(), 0x302010, 200);
}

}  // namespace tsumugi
