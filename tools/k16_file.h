// The engine's K16 picture file written from pixels and checked on the way in: the tool's half of
// the K16 <-> PNG conversion (the engine's decoder reads K16, the platform's codecs do PNG).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/image_codecs.h"

namespace tsumugi {

// The 16-bit form: a 28-byte header, then RGB555 rows padded to 4 bytes; a tiny picture is
// padded out to the 52 bytes the decoder asks for.
std::vector<uint8_t> EncodeK16(const uint16_t* pixels, int32_t width, int32_t height,
                               int32_t pitch);

// A decoded PNG as RGB555, each channel cut to its top 5 bits as the engine reads PNGs. Without
// `quantize`, every channel must already be one of the 32 levels: the engine's widened form
// (v << 3 | v >> 2) or the plain v << 3. Translucent pixels are never taken. False with the
// first offending pixel described in `error`.
bool PngPixelsToRgb555(const DecodedImage& image, bool quantize, std::vector<uint16_t>& out,
                       std::string& error);

}  // namespace tsumugi
