// The test backend: a virtual clock that starts at 0 and only moves when the engine sleeps or
// waits, input from an --input script at exact game times, a window image that --snapshot
// writes as PNG, and message boxes printed on stderr and answered at once.
#pragma once

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/cursor_image.h"
#include "platform/headless/virtual_periodic_timer.h"
#include "platform/message_queue.h"
#include "platform/platform.h"

namespace tsumugi {

class InputScriptWriter;

struct ScriptedEvent {
  uint32_t time = 0;
  int kind = 0;  // a HeadlessPlatform::EventKind
  int32_t a = 0, b = 0;
  bool hasPosition = false;
  std::string file;  // snapshot
};

class HeadlessPlatform : public Clock,
                         public Dialogs,
                         public Video,
                         public EventPump,
                         public Pointer,
                         public SessionRecorder {
 public:
  enum EventKind {
    kMove,
    kDown,
    kUp,
    kKeyDown,
    kKeyUp,
    kSysKeyDown,
    kSysKeyUp,
    kClose,
    kSnapshot,
    kWheel,
    kPad,
    kStick
  };

  HeadlessPlatform();
  ~HeadlessPlatform() override;

  // Reads an --input script; false with a message in `error` when a line is malformed.
  bool LoadInputScript(const std::string& path, std::string& error);
  bool ParseInputScript(const std::string& text, std::string& error);
  void AddSnapshot(uint32_t time, const std::string& file);
  // Snapshots handed to `write` instead of written as PNG files (a fuzz target's scripts name
  // any file at all).
  void SnapshotsTo(std::function<void(const std::string& file, const PixelView& image)> write) {
    writeSnapshot_ = std::move(write);
  }
  void SetAnswer(bool yes) { answer_ = yes; }
  bool HasSeed() const { return hasSeed_; }
  // The script's "start", "set" and "load" events, as (word, value) in script order.
  const std::vector<std::pair<std::string, std::string>>& StartEvents() const {
    return startEvents_;
  }
  uint32_t Seed() const { return seed_; }
  // The 1 ms timer that the virtual clock drives, one call per virtual millisecond.
  PeriodicTimer& Timer() { return timer_; }
  // Told of every stretch of virtual time the clock is about to pass: (from, to].
  void OnAdvance(std::function<void(uint32_t, uint32_t)> listener) {
    listeners_.push_back(std::move(listener));
  }
  // Timed work of the headless devices: `task` runs on the virtual clock at `time` (the clock
  // shows that time while it runs), also in the middle of a Sleep. Returns an id for Cancel.
  uint32_t RunAt(uint32_t time, std::function<void()> task);
  void CancelTask(uint32_t id);
  // A message for the engine's queue, handed over at the next pass of the event pump.
  void PostMessage(MessageId id, int32_t a, int32_t b) { outbox_.push_back({id, a, b}); }
  // Writes the snapshots still pending (the run is over).
  void Finish();
  const std::vector<uint16_t>& WindowImage() const { return image_; }
  // --record: the injected input written back as a script (which replays the same way).
  void RecordTo(std::function<void(const std::string&)> writeLine);
  // What tests read of the window and the pointer.
  bool FullScreen() const { return fullScreen_; }
  bool Captured() const { return captured_; }
  int32_t CursorCounter() const { return cursorCounter_; }
  const CursorImage* CursorShape() const { return hasCursor_ ? &cursor_ : nullptr; }
  int32_t RaiseCount() const { return raiseCount_; }
  const ByteString& Title() const { return title_; }

  // Clock
  uint32_t Now() override { return now_; }
  void Sleep(uint32_t ms) override { AdvanceTo(now_ + ms); }
  LocalTime GetLocalTime() override;
  // Dialogs
  void ShowMessage(const ByteString& text, const ByteString& caption) override;
  bool AskYesNo(const ByteString& text, const ByteString& caption) override;
  void ShowScriptError(const ByteString& boxText, const ByteString& fileKey, int32_t line,
                       const ByteString& message) override;
  // Video
  bool CreateWindow(const ByteString& title, int32_t width, int32_t height) override;
  void DestroyWindow() override { hasWindow_ = false; }
  bool HasWindow() const override { return hasWindow_; }
  bool SetTitle(const ByteString& title) override;
  void Present(const PixelView& image, const Rect& rect) override;
  FullScreenResult SetFullScreen(bool on) override;
  void Raise() override { ++raiseCount_; }
  // EventPump
  bool PumpUntil(uint32_t deadline, MessageQueue& queue,
                 const std::function<bool()>& dispatch) override;
  // Pointer
  void GetPosition(int32_t& x, int32_t& y) override {
    x = pointerX_;
    y = pointerY_;
  }
  void SetPosition(int32_t x, int32_t y) override {
    pointerX_ = x;
    pointerY_ = y;
  }
  void Capture(bool on) override { captured_ = on; }
  void ShowCursor(bool show) override { cursorCounter_ += show ? 1 : -1; }
  bool SetCursorImage(const CursorImage* image) override;
  // SessionRecorder
  void Begin(uint32_t origin, uint32_t seed, const std::vector<std::string>& startLines) override;

 private:
  void AdvanceTo(uint32_t time);
  void PostDueEvents(MessageQueue& queue);
  void WriteSnapshot(const std::string& file);
  void WriteSnapshotsBefore(uint32_t time);
  bool NextTaskTime(uint32_t& time) const;
  void RunDueTasks();

  uint32_t now_ = 0;
  std::vector<ScriptedEvent> events_;  // sorted by time, stable
  size_t nextEvent_ = 0;
  struct Snapshot {
    uint32_t time;
    std::string file;
  };
  std::vector<Snapshot> snapshots_;  // sorted by time
  size_t nextSnapshot_ = 0;
  VirtualPeriodicTimer timer_{*this};
  std::vector<std::function<void(uint32_t, uint32_t)>> listeners_;
  struct Task {
    uint32_t time;
    uint32_t id;
    std::function<void()> run;
  };
  std::vector<Task> tasks_;  // in the order they were asked for
  uint32_t lastTaskId_ = 0;
  std::vector<Message> outbox_;
  std::vector<uint16_t> image_;
  int32_t width_ = 640, height_ = 480;
  bool hasWindow_ = false;
  bool fullScreen_ = false;
  bool answer_ = true;
  bool hasSeed_ = false;
  uint32_t seed_ = 0;
  std::vector<std::pair<std::string, std::string>> startEvents_;
  int32_t pointerX_ = 0, pointerY_ = 0;
  std::bitset<256> keysDown_;  // for the repeat flag of a key pressed again without release
  bool captured_ = false;
  int32_t cursorCounter_ = 0;
  bool hasCursor_ = false;
  CursorImage cursor_;
  int32_t raiseCount_ = 0;
  ByteString title_;
  std::unique_ptr<InputScriptWriter> recorder_;
  std::function<void(const std::string&, const PixelView&)> writeSnapshot_;
};

}  // namespace tsumugi
