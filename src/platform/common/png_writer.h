// Writes a 640 x 480-style RGB555 image as an 8-bit RGB PNG, widening each channel the way the
// engine converts to colours.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace tsumugi {

// The PNG file's bytes; false for an empty image.
bool EncodePng(const PixelView& image, std::vector<uint8_t>& png);
bool WritePng(const std::string& path, const PixelView& image);

}  // namespace tsumugi
