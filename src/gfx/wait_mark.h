// The blinking mark of the click waits: one picture for a wait after which the text goes on,
// one for a wait after which the window is cleared. It is drawn straight onto the display
// surface; the background under it is kept in the back surface for the whole wait.
#pragma once

#include <cstdint>
#include <memory>

#include "gfx/surface.h"

namespace tsumugi {

enum class WaitMarkKind { Continue, Page };

struct WaitMark {
  bool enabled = false;
  // Replaced whole by each successful load, so a failed one leaves the old picture.
  std::unique_ptr<Surface> continueMark = std::make_unique<Surface>();
  std::unique_ptr<Surface> pageMark = std::make_unique<Surface>();
  int32_t mode = 0;  // 0 absolute, 1 from the text pen, 2 from the end of the last character
  int32_t offsetX = 0, offsetY = 0;
  int32_t interval = 0;  // blink half-period in ms; 0 shows the mark steadily
  int32_t x = 0, y = 0;  // top-left as last placed
  uint32_t lastToggle = 0;
  bool shown = false;  // one flag for both pictures
};

}  // namespace tsumugi
