// Where the picture lies in a window of a given size: scaled by the largest whole number that
// fits and centred (black bars around it), or, in a window smaller than the picture, shrunk to
// fit with its proportions kept. Pointer positions are mapped through the same rectangle, so
// what is drawn and what is pointed at always agree.
#pragma once

#include <cstdint>

namespace tsumugi {

struct PictureViewport {
  // The picture's rectangle in window pixels.
  int32_t x = 0, y = 0, w = 0, h = 0;
  int32_t pictureWidth = 0, pictureHeight = 0;

  static PictureViewport Fit(int32_t windowWidth, int32_t windowHeight, int32_t pictureWidth,
                             int32_t pictureHeight);
  // A window position in picture coordinates, rounded down; positions beside the picture map
  // beside it (below 0 or past its size), as the system reports a captured drag.
  void ToPicture(int32_t wx, int32_t wy, int32_t& px, int32_t& py) const;
  // The window position of a picture pixel's top-left corner.
  void ToWindow(int32_t px, int32_t py, int32_t& wx, int32_t& wy) const;
  // The whole-number scale, at least 1 (the custom cursor grows by it).
  int32_t WholeScale() const;
};

}  // namespace tsumugi
