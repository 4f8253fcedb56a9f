// The player's comforts over every game: skip (Ctrl held, Tab), auto mode (A), the history of
// pages (wheel up, PageUp, Shift+Up), volumes and mute (- + M), screenshots (Print Screen, F9),
// the engine menu (F1) and the gamepad. None of them writes into the game's surfaces, variables,
// message window or saves: they end waits with the clicks a player would give, and draw their
// overlays into a frame of their own on its way to the window. Unused, they change nothing.
#pragma once

#include <cstdint>
#include <string>

#include "base/byte_string.h"
#include "comforts/engine_menu.h"
#include "comforts/overlay_painter.h"
#include "comforts/page_history.h"
#include "comforts/player_settings.h"
#include "comforts/scenario_clock.h"
#include "comforts/seen_lines.h"
#include "commands/run_state.h"
#include "gfx/surface.h"

namespace tsumugi {

class Engine;
struct Message;

// The comforts' frame: the picture is never left standing longer while they work (60 a second).
inline constexpr uint32_t kComfortFrameMs = 16;

class Comforts {
 public:
  // Puts the scenario clock under the engine; `speak`: read each page aloud.
  Comforts(Engine& e, bool speak);
  ~Comforts();
  Comforts(const Comforts&) = delete;
  Comforts& operator=(const Comforts&) = delete;

  // After the scenario is loaded: the seen lines and settings of this game.
  void Start();
  // Writes what changed (seen lines) before the engine goes.
  void Stop();

  // The engine's own input; true when the message was the comforts' and must not reach the
  // game.
  bool TakeMessage(const Message& m);
  // Around each interpreter tick.
  void BeforeTick();
  void AfterTick();
  // While an overlay is open no tick runs.
  bool Paused() const { return history_.open || menu_.Open(); }
  // The end of the next pass of the pump, on the machine's clock, for a tick due at `due` on
  // the scenario's.
  uint32_t NextDeadline(uint32_t due);
  // How long from the scenario time `from` the comforts leave the ticks of a click wait with
  // nothing to do: not at all while skipping or with a click of theirs on its way; in auto
  // mode, up to its click.
  uint32_t IdleTicksAllowed(uint32_t from) const;
  uint32_t ToMachine(uint32_t scenarioTime) const { return clock_.ToMachine(scenarioTime); }
  Clock& Machine() { return machine_; }
  // After each pass of the event pump: the stick's pointer, the end of a note.
  void Idle();
  // Presents the changed part of the display, with the overlays over it. In the middle of the
  // pump only a changed overlay is presented, and the game's changes stay for the next call.
  void Present(bool midPump = false);
  // The window asked to be painted again.
  void Repaint();
  bool Skipping() const { return ctrlHeld_ || padSkipHeld_ || skipMode_; }
  bool OverlayShown() const;

 private:
  struct HistoryView {
    bool open = false;
    size_t page = 0;  // the page shown, an index into PageHistory
  };

  bool TakeKey(int32_t key, bool down, bool repeat);
  bool TakePad(int32_t button, bool down);
  void MovePointerBy(int32_t dx, int32_t dy);
  void PlacePointer(int32_t x, int32_t y);
  void StepChoice(int32_t direction);
  // Ends the current click wait or movie as a player's click would.
  void ClickThrough();
  void OpenHistory();
  void CloseOverlay();
  void ScrollHistory(int32_t pages);  // negative: older
  void ToggleSkipMode();
  void ToggleAutoMode();
  void ChangeMaster(int32_t step);
  void ApplyVolumes(bool always);
  void SaveSettings();
  std::string SeenLinesName() const;
  void ApplyMenuChange(MenuItem item);
  void TakeScreenshot();
  void ShowNote(const std::string& utf8);
  void Speak();
  void Compose();
  void DrawHistory();
  void DrawMarks();

  Engine& e_;
  ScenarioClock clock_;
  Clock& machine_;
  bool speakOption_;         // --speak
  PlayerSettings settings_;  // as in effect, --speak included
  bool keptSpeak_ = false;   // the player's own setting, which the file keeps
  SeenLines seen_;
  PageHistory pages_;
  HistoryView history_;
  EngineMenu menu_;
  OverlayPainter painter_;
  Surface frame_;  // the display with the overlays, as the window shows it

  bool ctrlHeld_ = false, shiftHeld_ = false, padSkipHeld_ = false;
  bool skipMode_ = false, autoMode_ = false;
  RunState before_ = RunState::Dispatch;
  uint32_t waitStart_ = 0;        // scenario time the current click wait began
  int32_t charsAtLastWait_ = 0;   // characters in the window when the previous wait ended
  int32_t charsThisWait_ = 0;     // shown since the previous wait, when this one began
  bool clickPosted_ = false;      // a click of ours is on its way
  uint32_t lastPresent_ = 0;      // machine time
  bool overlayOnWindow_ = false;  // the window shows more than the display
  bool overlayChanged_ = false;
  ByteString note_;
  uint32_t noteUntil_ = 0;  // machine time
  int32_t stickX_ = 0, stickY_ = 0;
  uint32_t stickFrameAt_ = 0;  // machine time of the stick's last frame
};

}  // namespace tsumugi
