// The ids of one backend's media devices: shared by every kind, as the system's are, so that a
// notification names exactly one device.
#pragma once

#include <cstdint>

namespace tsumugi {

struct MediaDeviceIds {
  int32_t last = 0;
  int32_t Next() {
    if (++last <= 0) last = 1;
    return last;
  }
};

}  // namespace tsumugi
