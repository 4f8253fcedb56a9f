// Text and shading for the engine's overlays, drawn into the frame on its way to the window.
#pragma once

#include <cstdint>
#include <memory>

#include "base/byte_string.h"
#include "gfx/surface.h"
#include "platform/font_rasterizer.h"

namespace tsumugi {

class OverlayPainter {
 public:
  explicit OverlayPainter(FontRasterizer* fonts) : fonts_(fonts) {}
  // An empty face or a size of 0 takes the engine's own Gothic at 16 pixels.
  void SetFont(const ByteString& face, int32_t size);
  int32_t LineHeight() const { return size_; }
  // Shift-JIS text with a one-pixel black shadow; returns the width drawn.
  int32_t DrawText(Surface& target, int32_t x, int32_t y, const ByteString& text, ColourRef colour);
  int32_t Measure(const ByteString& text);
  // A darkened copy of `picture` over the whole target, so overlay text stands out.
  static void Dim(Surface& target, const Surface& picture);
  static void Panel(Surface& target, const Rect& area);

 private:
  FontRasterizer* fonts_;
  std::shared_ptr<FontFace> face_;
  FontRequest request_;
  int32_t size_ = 16;
};

}  // namespace tsumugi
