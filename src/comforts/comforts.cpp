/*
 * Turns keys, clicks, wheel and gamepad input into skipping, auto advance, page history, volume,
 * menu, notes and screenshots around the interpreter's ticks. TakeMessage sees input first and
 * either keeps it or lets it go on to the game; BeforeTick and AfterTick then compare the run
 * state on both sides of a tick to time waits and post clicks. Two clocks are in play: waits are
 * measured on the scenario clock, which an open overlay pauses, while notes, the stick and
 * presentation use the machine's. A handler that alters what is drawn sets overlayChanged_, and
 * Idle presents it. Start must follow construction once the program is loaded, and Stop must run
 * while the engine still exists.
 */
#include "comforts/comforts.h"

#include <algorithm>

#include "base/text_encoding.h"
#include "comforts/player_settings_file.h"
#include "commands/engine.h"
#include "commands/transition_commands.h"
#include "platform/audio.h"
#include "platform/message_queue.h"

namespace tsumugi {

namespace {

// Marks the button messages the comforts post themselves (above the 16 bits the window
// procedure reads of a coordinate), so they pass as the player's clicks would.
constexpr int32_t kOurClick = 0x10000;
// How long a note stays up, in machine time, so it also runs out while an overlay pauses the
// scenario.
constexpr uint32_t kNoteMs = 1000;

// Counts characters, not bytes: each step moves on by what NextSjisChar returns, so a two-byte
// character adds one. Lines are read until GetLine returns false, and an empty window gives 0.
int32_t CountChars(const MessageWindow& window) {
  int32_t count = 0;
  LineRecord line;
  for (int32_t i = 0; window.GetLine(i, line); ++i) {
    for (const char* p = line.text.c_str(); *p; ++count) {
      uint16_t code = 0;
      p += NextSjisChar(p, code);
    }
  }
  return count;
}

// Pads to two digits for file names: 7 gives "07", 12 gives "12".
std::string Two(int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

// clock_ and machine_ are both taken from the platform's clock before the body replaces that
// pointer. From then on code reading e_.platform.clock gets scenario time, and machine_ is the way
// to real time.
Comforts::Comforts(Engine& e, bool speak)
    : e_(e),
      clock_(*e.platform.clock),
      machine_(*e.platform.clock),
      speakOption_(speak),
      painter_(e.platform.fonts) {
  e_.platform.clock = &clock_;
}

// Both the callback, which captures this, and the clock pointer refer into this object, so they
// are undone before its members go.
Comforts::~Comforts() {
  e_.text.window.beforeClear = nullptr;
  e_.platform.clock = &machine_;
}

void Comforts::Start() {
  // A page is recorded just before its text is cleared, while the window still holds it. The
  // character count restarts with the empty window; otherwise the next wait would subtract
  // characters that are gone.
  e_.text.window.beforeClear = [this](const MessageWindow& window) {
    pages_.Take(window);
    charsAtLastWait_ = 0;
  };
  frame_.Create(e_.gfx.display.Width(), e_.gfx.display.Height());
  PlayerFiles* files = e_.platform.playerFiles;
  if (files) {
    std::string error;
    if (!LoadPlayerSettings(*files, settings_, error)) {
      e_.Notify("ignoring the player settings " +
                files->PathOf(PlayerFolder::Config, PlayerSettingsName(*files)) + ": " + error);
    }
    ByteBuffer bytes;
    // A file that cannot be read is passed over silently, as on a first run; the notice is for one
    // that was read but does not decode.
    if (files->Read(PlayerFolder::Data, SeenLinesName(), bytes) && !seen_.Decode(bytes)) {
      e_.Notify("ignoring the seen lines " + files->PathOf(PlayerFolder::Data, SeenLinesName()) +
                ": not a seen-lines file");
    }
  }
  seen_.BindTo(e_.program.Code());
  e_.text.playerSpeedPercent = settings_.textSpeed;
  // With false, volumes that all come out at 100 are not sent to the devices.
  ApplyVolumes(false);
  if (settings_.fullScreen && e_.app.displayMode != 0) e_.queue.Post(MessageId::KeyDown, vk::kF4);
  // --speak reads aloud for this run as the menu's setting would, without becoming the setting.
  keptSpeak_ = settings_.speak;
  // keptSpeak_ is copied before this override, so a later save writes the player's own choice and
  // not the option's.
  if (speakOption_) settings_.speak = true;
  if (settings_.speak && !e_.platform.speech) {
    e_.Notify("no speech service: pages are not read aloud");
    settings_.speak = false;
  }
}

void Comforts::Stop() {
  PlayerFiles* files = e_.platform.playerFiles;
  // Nothing is written when no new line was seen, so an unchanged file is left alone.
  if (!files || !seen_.Changed()) return;
  const ByteBuffer bytes = seen_.Encode();
  if (!files->Write(PlayerFolder::Data, SeenLinesName(), bytes.data(), bytes.size())) {
    e_.Notify("cannot write the seen lines " + files->PathOf(PlayerFolder::Data, SeenLinesName()));
  }
}

// Needs playerFiles to be set; Start and Stop check it before calling. The game's key in the path
// keeps the games' seen lines apart.
std::string Comforts::SeenLinesName() const {
  return e_.platform.playerFiles->GameKey() + "/seen-lines";
}

bool Comforts::TakeMessage(const Message& m) {
  switch (m.id) {
    case MessageId::KeyDown:
      return TakeKey(m.a, true, m.b != 0);
    case MessageId::KeyUp:
      return TakeKey(m.a, false, false);
    case MessageId::LButtonDown:
    case MessageId::RButtonDown: {
      // A click from ClickThrough must go straight on to the game. If it went through the checks
      // below, it would end the very skip or auto mode that posted it. Its arrival also lets
      // BeforeTick post the next one.
      if (m.b & kOurClick) {
        clickPosted_ = false;
        return false;
      }
      const bool left = m.id == MessageId::LButtonDown;
      if (history_.open) {
        CloseOverlay();
        return true;
      }
      if (menu_.Open()) {
        if (!left) {
          CloseOverlay();
          return true;
        }
        // The low 16 bits are the coordinate. A click on a row selects it and changes it at once,
        // up on the right half and down on the left; a click outside the rows is swallowed without
        // effect.
        const int32_t item = EngineMenu::ItemAt(m.a & 0xFFFF, m.b & 0xFFFF);
        if (item >= 0) {
          menu_.Select(item);
          const MenuItem selected = menu_.Selected();
          if (menu_.Change(settings_, EngineMenu::OnRightHalf(m.a & 0xFFFF) ? 1 : -1)) {
            ApplyMenuChange(selected);
          }
          if (!menu_.Open()) CloseOverlay();
          overlayChanged_ = true;
        }
        return true;
      }
      // The click that ends skip mode is swallowed, so the player stops on the current text. The
      // one that ends auto mode, below, still reaches the game and advances it.
      if (left && skipMode_) {
        skipMode_ = false;
        overlayChanged_ = true;
        return true;
      }
      if (left && autoMode_) {
        autoMode_ = false;
        overlayChanged_ = true;
      }
      return false;
    }
    case MessageId::MouseWheel:
      if (menu_.Open()) {
        if (menu_.Change(settings_, m.a > 0 ? 1 : -1)) ApplyMenuChange(menu_.Selected());
        overlayChanged_ = true;
      } else if (m.a > 0) {
        if (history_.open) {
          ScrollHistory(-1);
        } else {
          OpenHistory();
        }
      } else if (history_.open) {
        ScrollHistory(1);
      }
      return true;
    case MessageId::PadButton:
      return TakePad(m.a, m.b != 0);
    case MessageId::PadStick:
      // Frames are counted from the moment the stick leaves the centre. Without this, the time it
      // rested would count as frames and the pointer would jump.
      if (stickX_ == 0 && stickY_ == 0) stickFrameAt_ = machine_.Now();
      stickX_ = m.a;
      stickY_ = m.b;
      return true;
    default:
      return false;
  }
}

// Returns true when the key is kept from the game. Ctrl and Shift come before the overlays, so a
// release while one is open is still noticed and the key does not stay held. An open overlay then
// swallows the remaining keys, and with none open just the keys listed in ours are kept.
bool Comforts::TakeKey(int32_t key, bool down, bool repeat) {
  if (key == vk::kControl) {
    ctrlHeld_ = down;
    overlayChanged_ = true;
    return true;
  }
  if (key == vk::kShift) {
    shiftHeld_ = down;
    return true;
  }
  if (history_.open) {
    if (!down) return true;
    if (key == vk::kPageUp || key == vk::kUp) ScrollHistory(-1);
    if (key == vk::kPageDown || key == vk::kDown) ScrollHistory(1);
    if (key == vk::kEscape || key == vk::kReturn) CloseOverlay();
    return true;
  }
  if (menu_.Open()) {
    if (!down) return true;
    if (key == vk::kUp || key == vk::kDown) menu_.Move(key == vk::kUp ? -1 : 1);
    int32_t step = 0;
    if (key == vk::kLeft || key == vk::kMinus) step = -1;
    if (key == vk::kRight || key == vk::kPlus || key == vk::kReturn || key == vk::kSpace) step = 1;
    if (step != 0) {
      const MenuItem item = menu_.Selected();
      if (menu_.Change(settings_, step)) ApplyMenuChange(item);
    }
    if (key == vk::kEscape || key == vk::kF1 || !menu_.Open()) {
      CloseOverlay();
    }
    overlayChanged_ = true;
    return true;
  }
  const bool ours = key == vk::kTab || key == vk::kA || key == vk::kM || key == vk::kF1 ||
                    key == vk::kF9 || key == vk::kPrintScreen || key == vk::kPageUp ||
                    key == vk::kPageDown || key == vk::kMinus || key == vk::kPlus ||
                    (key == vk::kUp && shiftHeld_);
  if (!ours) return false;
  // The release is swallowed as well, so the game does not get a key up without its key down.
  if (!down) return true;
  // Only the volume keys repeat while held.
  if (repeat && key != vk::kMinus && key != vk::kPlus) return true;
  switch (key) {
    case vk::kTab:
      ToggleSkipMode();
      break;
    case vk::kA:
      ToggleAutoMode();
      break;
    case vk::kM:
      settings_.mute = !settings_.mute;
      ApplyVolumes(true);
      SaveSettings();
      ShowNote(settings_.mute ? "Sound off" : "Sound on");
      break;
    case vk::kMinus:
    case vk::kPlus:
      ChangeMaster(key == vk::kPlus ? 1 : -1);
      break;
    case vk::kF1:
      menu_.Show();
      clock_.Pause();
      overlayChanged_ = true;
      break;
    case vk::kF9:
    case vk::kPrintScreen:
      TakeScreenshot();
      break;
    case vk::kPageUp:
    case vk::kUp:
      OpenHistory();
      break;
    default:
      break;
  }
  return true;
}

// While an overlay is open, buttons are translated into the keys TakeKey handles, so pad and
// keyboard share one path; buttons without a translation close the overlay. X is handled first, so
// its release is noticed even then.
bool Comforts::TakePad(int32_t button, bool down) {
  const auto b = static_cast<PadButton>(button);
  if (b == PadButton::X) {
    padSkipHeld_ = down;
    overlayChanged_ = true;
    return true;
  }
  int32_t x = 0, y = 0;
  e_.platform.pointer->GetPosition(x, y);
  if (menu_.Open() || history_.open) {
    if (!down) return true;
    switch (b) {
      case PadButton::Up:
      case PadButton::Down:
        return TakeKey(b == PadButton::Up ? vk::kUp : vk::kDown, true, false);
      case PadButton::Left:
      case PadButton::Right:
        return TakeKey(b == PadButton::Left ? vk::kLeft : vk::kRight, true, false);
      case PadButton::A:
        return TakeKey(vk::kReturn, true, false);
      default:
        CloseOverlay();
        return true;
    }
  }
  switch (b) {
    case PadButton::A:
    case PadButton::B: {
      const bool left = b == PadButton::A;
      MessageId id = left ? (down ? MessageId::LButtonDown : MessageId::LButtonUp)
                          : (down ? MessageId::RButtonDown : MessageId::RButtonUp);
      // Posted without kOurClick, so it comes back through TakeMessage as the player's own click
      // and can end skip or auto mode.
      e_.queue.Post(id, x & 0xFFFF, y & 0xFFFF);
      break;
    }
    case PadButton::Y:
      if (down) OpenHistory();
      break;
    case PadButton::Start:
      if (down) TakeKey(vk::kF1, true, false);
      break;
    case PadButton::Back:
      if (down) ToggleAutoMode();
      break;
    case PadButton::Up:
    case PadButton::Down:
      if (!down) break;
      // Up and Down step through the choices while the game waits for one; otherwise they nudge
      // the pointer by 16 pixels.
      if (e_.interp.runState == RunState::ChoiceWaiting && e_.choices.count > 0) {
        StepChoice(b == PadButton::Up ? -1 : 1);
      } else {
        MovePointerBy(0, b == PadButton::Up ? -16 : 16);
      }
      break;
    case PadButton::Left:
    case PadButton::Right:
      if (down) MovePointerBy(b == PadButton::Left ? -16 : 16, 0);
      break;
    default:
      break;
  }
  return true;
}

// The target is clamped to the game's screen: on a width of 640, x stays within 0 to 639.
void Comforts::MovePointerBy(int32_t dx, int32_t dy) {
  int32_t x = 0, y = 0;
  e_.platform.pointer->GetPosition(x, y);
  PlacePointer(std::clamp(x + dx, 0, e_.app.screenWidth - 1),
               std::clamp(y + dy, 0, e_.app.screenHeight - 1));
}

// The game learns of the move as of the player's own: the choice under the pointer lights up.
void Comforts::PlacePointer(int32_t x, int32_t y) {
  e_.platform.pointer->SetPosition(x, y);
  e_.queue.Post(MessageId::MouseMove, x, y);
}

// Choices are numbered from 1 and wrap round. With three choices, down from 3 gives 4 and so 1,
// and up from 1 gives 0 and so 3. With none hovered, down starts at the first and up at the last.
void Comforts::StepChoice(int32_t direction) {
  const ChoiceTable& table = e_.choices;
  int32_t k = table.hoveredChoice + direction;
  if (table.hoveredChoice <= 0) k = direction > 0 ? 1 : table.count;
  if (k < 1) k = table.count;
  if (k > table.count) k = 1;
  const MessageWindow& window = e_.text.window;
  LineRecord line;
  if (!window.GetLine(table.slots[static_cast<size_t>(k)].firstLine, line)) return;
  // The line's rectangle is relative to the window, so the window's position is added to reach the
  // middle of the line on screen.
  const Rect r = line.rect;
  PlacePointer(window.WindowX() + (r.left + r.right) / 2,
               window.WindowY() + (r.top + r.bottom) / 2);
}

// Presses the button the game accepts: left if it is enabled or if neither is, right if it alone
// is enabled. clickPosted_ stays set until TakeMessage sees the press, which keeps further clicks
// from piling up in the queue.
void Comforts::ClickThrough() {
  int32_t x = 0, y = 0;
  e_.platform.pointer->GetPosition(x, y);
  const bool left = e_.input.leftClickEnabled || !e_.input.rightClickEnabled;
  e_.queue.Post(left ? MessageId::LButtonDown : MessageId::RButtonDown, x & 0xFFFF,
                (y & 0xFFFF) | kOurClick);
  e_.queue.Post(left ? MessageId::LButtonUp : MessageId::RButtonUp, x & 0xFFFF,
                (y & 0xFFFF) | kOurClick);
  clickPosted_ = true;
}

void Comforts::BeforeTick() {
  // Recorded before the early return, because AfterTick compares against it on each tick, with or
  // without a click on its way.
  before_ = e_.interp.runState;
  if (clickPosted_) return;
  const uint32_t now = clock_.Now();
  // Skipping shows text at once, runs a transition to its end within this one call, and clicks
  // through waits and movies after they have stood for a frame. Auto mode clicks at click waits
  // but leaves movies to play.
  if (Skipping()) {
    if (before_ == RunState::ShowText) {
      e_.text.instantText = true;
    } else if (before_ == RunState::TransitionRunning) {
      while (e_.interp.runState == RunState::TransitionRunning) TransitionTick(e_);
    } else if (IsClickWaitOrMovie(before_) && now - waitStart_ >= kComfortFrameMs) {
      ClickThrough();
    }
  } else if (autoMode_ && IsClickWait(before_)) {
    // The delay grows with the text newly shown: with autoDelay 1000, autoPerChar 50 and 20
    // characters it is 2000 ms. The product is taken in 64 bits so that it cannot overflow.
    const int64_t delay =
        settings_.autoDelay + static_cast<int64_t>(settings_.autoPerChar) * charsThisWait_;
    if (now - waitStart_ >= delay) ClickThrough();
  }
}

// The delay must be computed as in BeforeTick, or the click would come late. With a delay of 2000
// ms and from 500 ms into the wait, 1500 is returned; once the delay has passed, 0. With auto mode
// off there is no limit.
uint32_t Comforts::IdleTicksAllowed(uint32_t from) const {
  if (clickPosted_ || Skipping() || Paused()) return 0;
  if (!autoMode_) return UINT32_MAX;
  // BeforeTick clicks at the first tick at least the delay after the wait began.
  const int64_t delay =
      settings_.autoDelay + static_cast<int64_t>(settings_.autoPerChar) * charsThisWait_;
  const int64_t left = delay - static_cast<int64_t>(from - waitStart_);
  return left > 0 ? static_cast<uint32_t>(std::min<int64_t>(left, UINT32_MAX)) : 0;
}

void Comforts::AfterTick() {
  const RunState now = e_.interp.runState;
  if (now != before_) {
    if (IsClickWaitOrMovie(now)) waitStart_ = clock_.Now();
    if (IsClickWait(now)) {
      // Counts what this wait added: 30 characters at the last wait and 50 now make 20. The max
      // keeps the result from going negative if the window holds fewer than before.
      const int32_t chars = CountChars(e_.text.window);
      charsThisWait_ = std::max(0, chars - charsAtLastWait_);
      charsAtLastWait_ = chars;
      if (settings_.speak && IsPageWait(now)) Speak();
    }
    // This change of state marks a new piece of text starting. The check for unseen text has to
    // come before Add, which would make the position count as seen. It ends skip mode alone; a
    // held Ctrl or X goes on skipping.
    if (before_ == RunState::Dispatch && now == RunState::ShowText) {
      const auto position = static_cast<uint32_t>(e_.program.ReadPosition());
      if (skipMode_ && !settings_.skipUnseen && !seen_.Has(position)) {
        skipMode_ = false;
        overlayChanged_ = true;
      }
      seen_.Add(position);
    }
    // Skip mode stops at a choice, so it does not run on by itself after the player has picked.
    if (now == RunState::ChoiceWaiting && skipMode_) {
      skipMode_ = false;
      overlayChanged_ = true;
    }
  }
  // Waits are cut to a millisecond, so time still moves for a game that waits on it.
  FrameState& frame = e_.app.frame;
  if (Skipping() && frame.framePeriod > 1) frame.framePeriod = 1;
}

// The scenario clock stands still while paused, so the pump is woken once a frame instead. A note
// or a deflected stick also needs a wake-up each frame, but a tick due earlier still wins.
uint32_t Comforts::NextDeadline(uint32_t due) {
  if (clock_.Paused()) return machine_.Now() + kComfortFrameMs;
  const uint32_t deadline = clock_.ToMachine(due);
  if (!note_.empty() || stickX_ != 0 || stickY_ != 0) {
    return std::min(deadline, machine_.Now() + kComfortFrameMs);
  }
  return deadline;
}

void Comforts::Idle() {
  // The stick moves the pointer up to 8 pixels a frame, with a dead zone around the centre,
  // counted in frames of the machine's clock however often the pump comes by.
  auto speed = [](int32_t v) { return std::abs(v) < 8000 ? 0 : v / 4096; };
  if (speed(stickX_) != 0 || speed(stickY_) != 0) {
    const uint32_t frames = (machine_.Now() - stickFrameAt_) / kComfortFrameMs;
    // Advances by whole frames and keeps the remainder: after 40 ms two frames are counted and 8
    // ms carry over to the next call.
    stickFrameAt_ += frames * kComfortFrameMs;
    const auto n = static_cast<int32_t>(frames);
    if (n > 0) MovePointerBy(speed(stickX_) * n, speed(stickY_) * n);
  }
  if (!note_.empty() && machine_.Now() >= noteUntil_) {
    note_.Clear();
    overlayChanged_ = true;
  }
  // overlayOnWindow_ covers the case where the last overlay has just gone: the window must be
  // presented once more to remove it.
  if (overlayChanged_ && (OverlayShown() || overlayOnWindow_)) Present(true);
}

void Comforts::OpenHistory() {
  // Without a recorded page there is no valid index to show. Otherwise the view opens on the
  // newest page.
  if (pages_.Count() == 0) return;
  history_.open = true;
  history_.page = pages_.Count() - 1;
  clock_.Pause();
  overlayChanged_ = true;
}

// Serves both the history and the menu, and resumes the scenario clock that opening them paused.
void Comforts::CloseOverlay() {
  history_.open = false;
  menu_.Hide();
  clock_.Resume();
  overlayChanged_ = true;
}

// Going past the newest page closes the history: with 5 pages, one step on from index 4 closes it.
// Going back stops at index 0. The signed 64-bit sum keeps 0 - 1 from wrapping.
void Comforts::ScrollHistory(int32_t pages) {
  const int64_t page = static_cast<int64_t>(history_.page) + pages;
  if (page >= static_cast<int64_t>(pages_.Count())) {
    CloseOverlay();
    return;
  }
  history_.page = static_cast<size_t>(std::max<int64_t>(0, page));
  overlayChanged_ = true;
}

// Skip and auto mode exclude each other, so switching one on switches the other off.
void Comforts::ToggleSkipMode() {
  skipMode_ = !skipMode_;
  if (skipMode_) autoMode_ = false;
  overlayChanged_ = true;
}

void Comforts::ToggleAutoMode() {
  autoMode_ = !autoMode_;
  if (autoMode_) {
    skipMode_ = false;
    // A wait already begun counts from now.
    waitStart_ = clock_.Now();
  }
  overlayChanged_ = true;
}

void Comforts::ChangeMaster(int32_t step) {
  // Moves in steps of 10 and stops at 0 and 100; the note appears even at the limits, so the key
  // still gets an answer.
  settings_.master = std::clamp(settings_.master + 10 * step, 0, 100);
  ApplyVolumes(true);
  SaveSettings();
  ShowNote("Volume " + std::to_string(settings_.master) + " %");
}

void Comforts::ApplyVolumes(bool always) {
  VolumeControl* volume = e_.platform.volume;
  if (!volume) return;
  const int32_t groups[kAudioGroups] = {settings_.music, settings_.sounds, settings_.movies};
  int32_t effective[kAudioGroups];
  bool allFull = true;
  for (int32_t i = 0; i < kAudioGroups; ++i) {
    // The group's volume is scaled by the master: music 80 at master 50 gives 40. Mute sends 0 but
    // leaves the settings as they are, so unmuting restores them.
    effective[i] = settings_.mute ? 0 : groups[i] * settings_.master / 100;
    allFull = allFull && effective[i] == 100;
  }
  // Untouched volumes leave the devices as they are.
  if (allFull && !always) return;
  for (int32_t i = 0; i < kAudioGroups; ++i) {
    volume->SetVolume(static_cast<AudioGroup>(i), effective[i]);
  }
}

void Comforts::SaveSettings() {
  PlayerFiles* files = e_.platform.playerFiles;
  if (!files) return;
  // Saves a copy with the player's own speak setting, since settings_.speak may have been changed
  // by --speak or by a failing speech service.
  PlayerSettings kept = settings_;
  kept.speak = keptSpeak_;
  if (!SavePlayerSettings(*files, kept)) {
    e_.Notify("cannot write the player settings " +
              files->PathOf(PlayerFolder::Config, PlayerSettingsName(*files)));
  }
}

// Puts a changed setting into effect, then saves. Items without a case need no more than the save
// here.
void Comforts::ApplyMenuChange(MenuItem item) {
  switch (item) {
    case MenuItem::Music:
    case MenuItem::Sounds:
    case MenuItem::Movies:
    case MenuItem::Mute:
      ApplyVolumes(true);
      break;
    case MenuItem::TextSpeed:
      e_.text.playerSpeedPercent = settings_.textSpeed;
      break;
    case MenuItem::FullScreen:
      if (settings_.fullScreen != (e_.app.displayMode == 0)) {
        e_.queue.Post(MessageId::KeyDown, vk::kF4);
      }
      break;
    case MenuItem::Speak:
      // A choice made in the menu becomes the player's own and replaces what --speak set for the
      // run.
      keptSpeak_ = settings_.speak;
      if (!settings_.speak && e_.platform.speech) e_.platform.speech->Stop();
      if (settings_.speak && !e_.platform.speech) {
        e_.Notify("no speech service: pages are not read aloud");
        settings_.speak = keptSpeak_ = false;
      }
      break;
    default:
      break;
  }
  SaveSettings();
}

void Comforts::TakeScreenshot() {
  PlayerFiles* files = e_.platform.playerFiles;
  if (!files || !e_.gfx.display.IsCreated()) return;
  const LocalTime t = machine_.GetLocalTime();
  const std::string name = files->GameName() + "-" + std::to_string(t.year) + Two(t.month) +
                           Two(t.day) + "-" + Two(t.hour) + Two(t.minute) + Two(t.second) + ".png";
  // The note is taken out while the frame is composed, so an earlier note does not show in the
  // picture. It is put back afterwards and stays if writing fails; on success the new note
  // replaces it.
  const ByteString keptNote = note_;
  note_.Clear();
  const bool overlay = OverlayShown();
  if (overlay) Compose();
  // An open menu, history or mark is part of the picture; without one the display is written
  // directly.
  const PixelView view = overlay ? frame_.View() : e_.gfx.display.View();
  note_ = keptNote;
  if (files->WritePicture(PlayerFolder::Pictures, name, view)) {
    ShowNote("Screenshot: " + files->PathOf(PlayerFolder::Pictures, name));
  } else {
    e_.Notify("cannot write the screenshot " + files->PathOf(PlayerFolder::Pictures, name));
  }
}

void Comforts::ShowNote(const std::string& utf8) {
  // Note texts come in as UTF-8 and are kept in code page 932, the encoding the menu also converts
  // its values to for the painter. A new note replaces the current one and restarts its time.
  note_ = ByteString(Utf8ToCp932(utf8).c_str());
  noteUntil_ = machine_.Now() + kNoteMs;
  overlayChanged_ = true;
}

// Reads the window's lines as one text joined by line breaks. It relies on settings_.speak being
// true just when a speech service exists, which Start and ApplyMenuChange see to.
void Comforts::Speak() {
  ByteString text;
  LineRecord line;
  for (int32_t i = 0; e_.text.window.GetLine(i, line); ++i) {
    if (!text.empty()) text.Append("\n");
    text.Append(line.text);
  }
  // Without a service the backend has said so once; nothing more is tried this run.
  if (!text.empty() && !e_.platform.speech->Say(text)) settings_.speak = false;
}

}  // namespace tsumugi
