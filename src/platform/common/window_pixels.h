// The picture on its way to a window's own 32-bit pixels: RGB555 widened to XRGB exactly as the
// snapshots widen it, and a changed rectangle of the picture scaled into the window through the
// viewport (nearest pixel), so that a present redraws only the window pixels it covers.
#pragma once

#include <cstdint>

#include "base/rect.h"
#include "platform/common/picture_viewport.h"
#include "platform/platform.h"

namespace tsumugi {

// Widens `rect` of `image` (already inside it) into `to`, whose first pixel is the rect's
// top-left corner.
void WidenRgb555(const PixelView& image, const Rect& rect, uint32_t* to, int32_t toPitchBytes);

// The window pixels whose nearest picture pixel lies in `rect`, clipped to a window of
// `windowWidth` × `windowHeight`.
Rect WindowRectOf(const PictureViewport& view, const Rect& rect, int32_t windowWidth,
                  int32_t windowHeight);

// Fills `area` (window pixels inside the viewport) from `picture`, the whole picture in XRGB
// (`picturePitch` in pixels), into `to`, whose first pixel is the area's top-left corner.
void ScaleIntoWindow(const uint32_t* picture, int32_t picturePitch, const PictureViewport& view,
                     const Rect& area, uint32_t* to, int32_t toPitchBytes);

}  // namespace tsumugi
