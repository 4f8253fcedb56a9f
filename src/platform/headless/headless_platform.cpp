/*
 * Runs the program on a virtual clock and derives tasks, scripted input and snapshots from it.
 * PumpUntil is the main loop: it runs due tasks, posts due messages, lets the caller dispatch
 * them, then has AdvanceTo jump to the next moment at which something happens. Scripted events and
 * snapshots are lists ordered by time, each read through an index that moves forward; tasks are
 * kept in the order they were added. Present copies pixels into the window image, which the
 * snapshots are written from.
 */
#include "platform/headless/headless_platform.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "platform/common/dialog_echo.h"
#include "platform/common/input_script_writer.h"
#include "platform/common/key_names.h"
#include "platform/common/local_time.h"
#include "platform/common/png_writer.h"
#include "platform/message_queue.h"

namespace tsumugi {

namespace {

// The whole word has to be a decimal number: "12x" stops at the x and fails. A number too large
// for int64_t is clamped to its limit, so an oversized time still fails the caller's range check.
bool ParseNumber(const std::string& word, int64_t& out) {
  if (word.empty()) return false;
  char* end = nullptr;
  out = std::strtoll(word.c_str(), &end, 10);
  return *end == 0;
}

}  // namespace

HeadlessPlatform::HeadlessPlatform() : image_(640 * 480, 0) {}

// Writes the snapshots still waiting. After an earlier Finish the index is at the end of the list,
// so none is written twice.
HeadlessPlatform::~HeadlessPlatform() { Finish(); }

void HeadlessPlatform::RecordTo(std::function<void(const std::string&)> writeLine) {
  recorder_ = std::make_unique<InputScriptWriter>(std::move(writeLine));
}

void HeadlessPlatform::Begin(uint32_t origin, uint32_t seed,
                             const std::vector<std::string>& startLines) {
  if (recorder_) recorder_->Begin(origin, seed, startLines);
}

bool HeadlessPlatform::SetCursorImage(const CursorImage* image) {
  // Null clears only the flag; the last image stays in cursor_.
  hasCursor_ = image != nullptr;
  if (image) cursor_ = *image;
  return true;
}

bool HeadlessPlatform::LoadInputScript(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot read the input script " + path;
    return false;
  }
  std::stringstream text;
  text << in.rdbuf();
  return ParseInputScript(text.str(), error);
}

// Reads one event per line: a time, a name and its arguments. "1200 click left 10 20" becomes a
// press at 1200 and a release at 1201, both at (10, 20). The first bad line ends the reading with
// a message giving its number; events from the lines before it have been added by then.
bool HeadlessPlatform::ParseInputScript(const std::string& text, std::string& error) {
  std::istringstream lines(text);
  std::string line;
  int lineNumber = 0;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // The cut comes before any other reading, so a value of start, set or load cannot contain a
    // '#' either.
    if (size_t hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string word; words >> word;) w.push_back(word);
    if (w.empty()) continue;
    auto fail = [&](const std::string& why) {
      error = "input script line " + std::to_string(lineNumber) + ": " + why;
      return false;
    };
    int64_t time = 0;
    // Checked while still 64 bits wide, so that the narrowing to uint32_t below loses nothing.
    if (!ParseNumber(w[0], time) || time < 0 || time > UINT32_MAX) return fail("bad time");
    if (w.size() < 2) return fail("missing event");
    const std::string& name = w[1];
    ScriptedEvent ev;
    ev.time = static_cast<uint32_t>(time);
    auto position = [&](size_t at) {
      // The position may be left out, and hasPosition then stays false. One number alone or extra
      // words are an error.
      if (w.size() == at) return true;
      int64_t x, y;
      if (w.size() != at + 2 || !ParseNumber(w[at], x) || !ParseNumber(w[at + 1], y)) {
        return false;
      }
      ev.hasPosition = true;
      ev.a = static_cast<int32_t>(x);
      ev.b = static_cast<int32_t>(y);
      return true;
    };
    if (name == "move") {
      if (w.size() != 4 || !position(2)) return fail("move needs X Y");
      ev.kind = kMove;
      events_.push_back(ev);
    } else if (name == "down" || name == "up" || name == "click") {
      if (w.size() < 3 || (w[2] != "left" && w[2] != "right")) {
        return fail(name + " needs left or right");
      }
      if (!position(3)) return fail("bad position");
      int32_t button = w[2] == "left" ? 0 : 1;
      ScriptedEvent down = ev;
      down.kind = name == "up" ? kUp : kDown;
      // The button travels in `file` as "0" for left or "1" for right, because `a` and `b` are
      // taken by the position.
      down.file = std::to_string(button);
      events_.push_back(down);
      if (name == "click") {
        ScriptedEvent up = down;
        up.kind = kUp;
        up.time = ev.time + 1;
        events_.push_back(up);
      }
    } else if (name == "keydown" || name == "keyup" || name == "key") {
      if (w.size() != 3) return fail(name + " needs one key");
      bool alt = false;
      int32_t code = VirtualKeyFromName(w[2], alt);
      // A negative code means an unknown name. `alt`, set by the lookup, turns the events into
      // their Sys kinds.
      if (code < 0) return fail("unknown key " + w[2]);
      ev.a = code;
      if (name == "keyup") {
        ev.kind = alt ? kSysKeyUp : kKeyUp;
      } else {
        ev.kind = alt ? kSysKeyDown : kKeyDown;
      }
      events_.push_back(ev);
      if (name == "key") {
        ScriptedEvent up = ev;
        up.kind = alt ? kSysKeyUp : kKeyUp;
        up.time = ev.time + 1;
        events_.push_back(up);
      }
    } else if (name == "wheel") {
      if (w.size() < 3 || (w[2] != "up" && w[2] != "down")) return fail("wheel needs up or down");
      if (!position(3)) return fail("bad position");
      ev.kind = kWheel;
      ev.file = w[2];
      events_.push_back(ev);
    } else if (name == "pad") {
      // A missing word is looked up as an empty name, so w[2] is not read past the end; the word
      // count is tested on the next line.
      const int32_t button = PadButtonFromName(w.size() > 2 ? w[2] : "");
      if (w.size() != 4 || button < 0 || (w[3] != "down" && w[3] != "up")) {
        return fail("pad needs a button and down or up");
      }
      ev.kind = kPad;
      ev.a = button;
      ev.b = w[3] == "down" ? 1 : 0;
      events_.push_back(ev);
    } else if (name == "stick") {
      int64_t x, y;
      if (w.size() != 4 || !ParseNumber(w[2], x) || !ParseNumber(w[3], y) || x < -32768 ||
          x > 32767 || y < -32768 || y > 32767) {
        return fail("stick needs X Y from -32768 to 32767");
      }
      ev.kind = kStick;
      ev.a = static_cast<int32_t>(x);
      ev.b = static_cast<int32_t>(y);
      events_.push_back(ev);
    } else if (name == "close") {
      ev.kind = kClose;
      events_.push_back(ev);
    } else if (name == "snapshot") {
      if (w.size() != 3) return fail("snapshot needs a file");
      // Snapshots go into a list of their own and post no message.
      AddSnapshot(ev.time, w[2]);
    } else if (name == "seed") {
      int64_t seed;
      if (w.size() != 3 || !ParseNumber(w[2], seed)) return fail("seed needs a number");
      hasSeed_ = true;
      // Keeps the low 32 bits, so -1 gives 4294967295. The last seed line wins, and its time is
      // not used.
      seed_ = static_cast<uint32_t>(seed);
    } else if (name == "start" || name == "set" || name == "load") {
      // The value is the rest of the line, so that a string set may hold spaces.
      size_t at = line.find(name, line.find(w[0]) + w[0].size()) + name.size();
      size_t first = line.find_first_not_of(" \t", at);
      size_t last = line.find_last_not_of(" \t\r");
      // On a line ending in "\r" with no value, `first` is the "\r" while `last` is still in the
      // name, so the second test catches it.
      if (first == std::string::npos || last < first) return fail(name + " needs a value");
      startEvents_.emplace_back(name, line.substr(first, last - first + 1));
    } else {
      return fail("unknown event " + name);
    }
  }
  // Sorting is needed because a release is added 1 ms after its press, ahead of later lines. A
  // click and a key both at 100 end up as press, key down, release, key up. Events at the same
  // time keep the script's order.
  std::stable_sort(events_.begin(), events_.end(),
                   [](const ScriptedEvent& x, const ScriptedEvent& y) { return x.time < y.time; });
  return true;
}

void HeadlessPlatform::AddSnapshot(uint32_t time, const std::string& file) {
  snapshots_.push_back({time, file});
  // Only the part not yet written is sorted, so nextSnapshot_ still separates written from waiting
  // ones.
  std::stable_sort(snapshots_.begin() + static_cast<ptrdiff_t>(nextSnapshot_), snapshots_.end(),
                   [](const Snapshot& x, const Snapshot& y) { return x.time < y.time; });
}

// Snapshots whose time has not been passed are all written from the image as it is now.
void HeadlessPlatform::Finish() {
  if (recorder_) recorder_->Flush();
  while (nextSnapshot_ < snapshots_.size()) WriteSnapshot(snapshots_[nextSnapshot_++].file);
}

void HeadlessPlatform::WriteSnapshot(const std::string& file) {
  // The rows of the image lie without gaps, so the pitch equals the width.
  PixelView view{image_.data(), width_, height_, width_};
  if (writeSnapshot_) {
    writeSnapshot_(file, view);
    return;
  }
  // A failed write is reported and the run goes on.
  if (!WritePng(file, view)) std::fprintf(stderr, "cannot write snapshot %s\n", file.c_str());
}

void HeadlessPlatform::WriteSnapshotsBefore(uint32_t time) {
  // The image shown at a snapshot's time is the one presented at or before it.
  while (nextSnapshot_ < snapshots_.size() && snapshots_[nextSnapshot_].time < time) {
    WriteSnapshot(snapshots_[nextSnapshot_++].file);
  }
}

// Returns an id for CancelTask. 0 is skipped when the counter wraps, because callers use it for
// "no task". A time already past is raised to the current one.
uint32_t HeadlessPlatform::RunAt(uint32_t time, std::function<void()> task) {
  if (++lastTaskId_ == 0) ++lastTaskId_;
  tasks_.push_back({std::max(time, now_), lastTaskId_, std::move(task)});
  return lastTaskId_;
}

// Only empties the entry; RunDueTasks removes it later. An id that has already run or is unknown
// changes nothing.
void HeadlessPlatform::CancelTask(uint32_t id) {
  for (Task& task : tasks_) {
    if (task.id == id) task.run = nullptr;
  }
}

bool HeadlessPlatform::NextTaskTime(uint32_t& time) const {
  bool any = false;
  for (const Task& task : tasks_) {
    if (task.run && (!any || task.time < time)) {
      time = task.time;
      any = true;
    }
  }
  return any;
}

void HeadlessPlatform::RunDueTasks() {
  // A task may ask for more; those due now run in this round too.
  for (;;) {
    // Searched from the start each round, because the task just run may have added entries and
    // moved the vector's storage. Among due tasks the one added first goes first.
    auto due = std::find_if(tasks_.begin(), tasks_.end(),
                            [&](const Task& t) { return t.run && t.time <= now_; });
    if (due == tasks_.end()) break;
    // Moved out and cleared before the call: the entry no longer counts as waiting, and the
    // function stays alive even if the task makes tasks_ grow.
    std::function<void()> run = std::move(due->run);
    due->run = nullptr;
    run();
  }
  std::erase_if(tasks_, [](const Task& t) { return !t.run; });
}

void HeadlessPlatform::AdvanceTo(uint32_t time) {
  if (time > now_) {
    // Listeners hear of the whole jump once, before the clock moves and before any task runs.
    for (auto& listener : listeners_) listener(now_, time);
  }
  RunDueTasks();
  while (now_ < time) {
    uint32_t step = time;
    uint32_t taskTime = 0;
    // Stops at the next task on the way. From 100 to 150 with a task at 120, the clock goes to
    // 120, the task runs, and then it goes on to 150. A step is at least 1 ms, so the loop gets
    // on.
    if (NextTaskTime(taskTime) && taskTime < step) step = std::max(taskTime, now_ + 1);
    // Comes before the clock moves, while the image still shows the time before `step`. A snapshot
    // exactly at `step` waits, so that pictures presented by that moment's tasks are in it.
    WriteSnapshotsBefore(step);
    timer_.AdvanceClock(now_, step);
    RunDueTasks();
  }
}

LocalTime HeadlessPlatform::GetLocalTime() { return VirtualLocalTime(now_); }

void HeadlessPlatform::ShowMessage(const ByteString& text, const ByteString&) { EchoMessage(text); }

bool HeadlessPlatform::AskYesNo(const ByteString& text, const ByteString&) {
  EchoMessage(text);
  return answer_;
}

void HeadlessPlatform::ShowScriptError(const ByteString&, const ByteString& fileKey, int32_t line,
                                       const ByteString& message) {
  EchoScriptError(fileKey, line, message);
}

bool HeadlessPlatform::CreateWindow(const ByteString& title, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  title_ = title;
  width_ = width;
  height_ = height;
  // A new window starts with all pixels 0, whatever was shown before.
  image_.assign(static_cast<size_t>(width) * height, 0);
  hasWindow_ = true;
  return true;
}

bool HeadlessPlatform::SetTitle(const ByteString& title) {
  if (!hasWindow_) return false;
  title_ = title;
  return true;
}

// Copies without scaling, from and to the same coordinates. The rectangle is clipped to the window
// and to the image, so neither buffer is left: a 640x480 image in a 320x240 window gives its top
// left quarter.
void HeadlessPlatform::Present(const PixelView& image, const Rect& rect) {
  Rect r =
      IntersectRect(rect, {0, 0, std::min(width_, image.width), std::min(height_, image.height)});
  for (int32_t y = r.top; y < r.bottom; ++y) {
    const uint16_t* from = image.pixels + static_cast<ptrdiff_t>(y) * image.pitch + r.left;
    std::copy(from, from + r.Width(), image_.data() + static_cast<ptrdiff_t>(y) * width_ + r.left);
  }
}

FullScreenResult HeadlessPlatform::SetFullScreen(bool on) {
  fullScreen_ = on;
  return FullScreenResult::Done;
}

void HeadlessPlatform::PostDueEvents(MessageQueue& queue) {
  // Messages posted by the platform itself go ahead of the scripted input due at the same moment.
  for (const Message& m : outbox_) queue.Post(m.id, m.a, m.b);
  outbox_.clear();
  while (nextEvent_ < events_.size() && events_[nextEvent_].time <= now_) {
    const ScriptedEvent& ev = events_[nextEvent_++];
    // Before the recorder has started, events are posted but not recorded.
    InputScriptWriter* rec = recorder_ && recorder_->Started() ? recorder_.get() : nullptr;
    // Events given without a position use the last one, which stays in pointerX_ and pointerY_.
    if (ev.hasPosition &&
        (ev.kind == kMove || ev.kind == kDown || ev.kind == kUp || ev.kind == kWheel)) {
      pointerX_ = ev.a;
      pointerY_ = ev.b;
      // A press, release or wheel turn with a position is preceded by a move to it. A move event
      // posts its own message below, so it is left out here.
      if (ev.kind != kMove) queue.Post(MessageId::MouseMove, ev.a, ev.b);
    }
    const bool left = ev.file == "0";
    // A key pressed again before its release is an automatic repeat, as the system marks it.
    const size_t key = static_cast<size_t>(ev.a) & 0xFF;
    switch (ev.kind) {
      case kMove:
        if (rec) rec->Move(now_, pointerX_, pointerY_);
        queue.Post(MessageId::MouseMove, pointerX_, pointerY_);
        break;
      case kDown:
      case kUp:
        if (rec) rec->Button(now_, ev.kind == kDown, left, pointerX_, pointerY_);
        if (ev.kind == kDown) {
          queue.Post(left ? MessageId::LButtonDown : MessageId::RButtonDown, pointerX_, pointerY_);
        } else {
          queue.Post(left ? MessageId::LButtonUp : MessageId::RButtonUp, pointerX_, pointerY_);
        }
        break;
      case kKeyDown:
      case kSysKeyDown:
        if (rec) rec->Key(now_, true, ev.a, ev.kind == kSysKeyDown);
        queue.Post(ev.kind == kKeyDown ? MessageId::KeyDown : MessageId::SysKeyDown, ev.a,
                   keysDown_[key] ? 1 : 0);
        // Set after the post, so the first press carries 0 and another one before the release
        // carries 1.
        keysDown_[key] = true;
        break;
      case kKeyUp:
      case kSysKeyUp:
        if (rec) rec->Key(now_, false, ev.a, ev.kind == kSysKeyUp);
        queue.Post(ev.kind == kKeyUp ? MessageId::KeyUp : MessageId::SysKeyUp, ev.a);
        keysDown_[key] = false;
        break;
      case kWheel:
        if (rec) rec->Wheel(now_, ev.file == "up", pointerX_, pointerY_);
        queue.Post(MessageId::MouseWheel, ev.file == "up" ? 1 : -1);
        break;
      case kPad:
        if (rec) rec->Pad(now_, ev.a, ev.b != 0);
        queue.Post(MessageId::PadButton, ev.a, ev.b);
        break;
      case kStick:
        if (rec) rec->Stick(now_, ev.a, ev.b);
        queue.Post(MessageId::PadStick, ev.a, ev.b);
        break;
      case kClose:
        if (rec) rec->Close(now_);
        queue.Post(MessageId::Close);
        break;
      default:
        break;
    }
  }
}

// Returns false as soon as `dispatch` does, and true once the deadline is reached. The deadline is
// tested after a full round, so even one already past gets its due tasks run and its messages
// dispatched.
bool HeadlessPlatform::PumpUntil(uint32_t deadline, MessageQueue& queue,
                                 const std::function<bool()>& dispatch) {
  for (;;) {
    RunDueTasks();
    PostDueEvents(queue);
    if (!dispatch()) return false;
    if (now_ >= deadline) return true;
    uint32_t next = deadline;
    if (nextEvent_ < events_.size()) next = std::min(next, events_[nextEvent_].time);
    uint32_t taskTime = 0;
    if (NextTaskTime(taskTime)) next = std::min(next, taskTime);
    // Jumps straight to whatever comes first: at 1000 with a deadline of 5000, an event at 1200
    // and a task at 1100, it goes to 1100. The lower bound of 1 ms keeps the loop moving when
    // `dispatch` has left a task due at once.
    AdvanceTo(std::max(next, now_ + 1));
  }
}

}  // namespace tsumugi
