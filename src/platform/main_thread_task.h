// Work a backend's devices do on the main thread between the engine's messages: the real event
// pump runs every task on each of its passes, which is how devices that finish on other
// threads post their notifications to the engine's queue.
#pragma once

namespace tsumugi {

class MessageQueue;

class MainThreadTask {
 public:
  virtual ~MainThreadTask() = default;
  virtual void RunOnMainThread(MessageQueue& queue) = 0;
};

}  // namespace tsumugi
