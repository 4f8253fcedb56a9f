// Writes a 640 x 480-style RGB555 image as an 8-bit RGB PNG, widening each channel the way the
// engine converts to colours.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tsumugi {

bool WritePng(const std::string& path, const PixelView& image);

}  // namespace tsumugi
