// How a script argument names a surface: "screen", or "off" followed by an offscreen number.
#pragma once

#include <cstdint>
#include <string_view>

namespace tsumugi {

enum class SurfaceNameKind {
  NotASurface,       // anything else: a file name, a colour or an error, as the caller decides
  Screen,            // the picture layer
  Offscreen,         // offscreen `index`, inside the table
  InvalidOffscreen,  // "off" + a number outside the table; the caller reports it
};

struct SurfaceName {
  SurfaceNameKind kind = SurfaceNameKind::NotASurface;
  int32_t index = 0;  // the number read after "off" (Offscreen and InvalidOffscreen)
};

// The number after "off" is read like atoi: leading white space, an optional sign, the digits up
// to the first non-digit; no digits give 0 (so "office" is offscreen 0).
SurfaceName ParseSurfaceName(std::string_view argument, int32_t offscreenCount);

}  // namespace tsumugi
