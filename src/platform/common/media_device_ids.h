// The ids of one backend's media devices: shared by every kind, as the system's are, so that a
// notification names exactly one device.
#pragma once

#include <cstdint>
#include <memory>

namespace tsumugi {

struct MediaDeviceIds {
  int32_t last = 0;
  int32_t Next() {
    if (++last <= 0) last = 1;
    return last;
  }
};

template <typename T>
T* DeviceAddress(T& device) {
  return &device;
}
template <typename T>
T* DeviceAddress(std::unique_ptr<T>& device) {
  return device.get();
}

// The open device with this id, in a list of devices or of pointers to them; null if none.
template <typename List>
auto FindDevice(List& open, int32_t id) -> decltype(DeviceAddress(*open.begin())) {
  for (auto& device : open) {
    if (DeviceAddress(device)->id == id) return DeviceAddress(device);
  }
  return nullptr;
}

}  // namespace tsumugi
