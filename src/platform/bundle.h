// One backend with everything it owns — window, input, clock, devices, mixer, timer and logs —
// handed out as the Platform the engine runs on. The bundle outlives the engine: the engine's
// players close their devices as it goes.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"

namespace tsumugi {

class PlatformBundle {
 public:
  virtual ~PlatformBundle() = default;
  Platform& Services() { return platform_; }
  // The random seed the run must use; false: the engine picks its own.
  virtual bool Seed(uint32_t& seed) const = 0;
  // A replayed script's "start", "set" and "load" events as (word, value); none by default.
  virtual std::vector<std::pair<std::string, std::string>> StartEvents() const { return {}; }
  // The engine is gone: whatever the run still owes (the last snapshots) is written.
  virtual void Finish() {}

 protected:
  PlatformBundle() = default;
  Platform platform_;
};

}  // namespace tsumugi
