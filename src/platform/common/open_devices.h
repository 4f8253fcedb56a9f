// The open media devices of one kind, by id. The ids are shared by every kind of one backend,
// as the system's are, so that a notification names exactly one device.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

namespace tsumugi {

struct MediaDeviceIds {
  int32_t last = 0;
  int32_t Next() {
    if (++last <= 0) last = 1;
    return last;
  }
};

// `Device` has an `int32_t id`. Devices keep their address while open: the decoders and sound
// sources they hold are referred to from elsewhere.
template <typename Device>
class OpenDevices {
 public:
  explicit OpenDevices(MediaDeviceIds& ids) : ids_(ids) {}

  // Gives the device its new id and keeps it; returns the id.
  int32_t Add(std::unique_ptr<Device> device) {
    device->id = ids_.Next();
    open_.push_back(std::move(device));
    return open_.back()->id;
  }
  // The open device with this id; null if none.
  Device* Find(int32_t id) {
    for (auto& device : open_) {
      if (device->id == id) return device.get();
    }
    return nullptr;
  }
  // Closes the device with this id: `halt` sees it last, then it is gone. False if none.
  template <typename Halt>
  bool Close(int32_t id, Halt halt) {
    Device* device = Find(id);
    if (!device) return false;
    halt(*device);
    std::erase_if(open_, [&](const std::unique_ptr<Device>& d) { return d.get() == device; });
    return true;
  }

  // Every open device, in the order they were opened.
  template <typename Visit>
  void ForEach(Visit visit) {
    for (auto& device : open_) visit(*device);
  }

 private:
  MediaDeviceIds& ids_;
  std::vector<std::unique_ptr<Device>> open_;
};

}  // namespace tsumugi
