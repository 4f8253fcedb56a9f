// The process-wide objects of the engine, one of each, gathered in one place so that every
// command handler reaches them through one reference. main.cpp builds it over a backend.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "base/byte_string.h"
#include "commands/run_state.h"
#include "commands/step_timer.h"
#include "gfx/frame_state.h"
#include "gfx/image_cache.h"
#include "gfx/offscreen_table.h"
#include "gfx/surface.h"
#include "gfx/transition.h"
#include "gfx/wait_mark.h"
#include "media/cd_player.h"
#include "media/midi_player.h"
#include "media/movie_player.h"
#include "media/mp3_player.h"
#include "platform/message_queue.h"
#include "platform/platform.h"
#include "script/arguments.h"
#include "script/expression_evaluator.h"
#include "script/scenario_program.h"
#include "script/settings.h"
#include "script/subroutine_stack.h"
#include "script/user_commands.h"
#include "text/choices.h"
#include "text/text_state.h"
#include "vars/random_generator.h"
#include "vars/variable_store.h"

namespace tsumugi {

// What the command line asks of this run beyond the game.
struct RunOptions {
  bool trace = false;
  int32_t forceStyle = 0;  // 0 settings decide, 1 window, 2 full screen
  bool hasUntil = false;
  uint32_t until = 0;    // no tick runs after this game time
  bool hasSeed = false;  // the random seed instead of the clock's value
  uint32_t seed = 0;
  // Where the game starts (--start, --set, --load, or a replayed script's first lines), in
  // Shift-JIS: the file and label instead of the file "start", the variables set after the
  // configuration script (NAME, VALUE in order), and a save whose variables are loaded before.
  ByteString startAt;
  std::vector<std::pair<ByteString, ByteString>> presets;
  ByteString loadSave;
  bool speak = false;  // read each page aloud
};

// The application object's own values.
struct AppState {
  ByteString caption{"GAME"};
  ByteString cursorFile;    // empty: the standard arrow
  int32_t displayMode = 1;  // 1 windowed, 0 full screen
  int32_t screenWidth = 640;
  int32_t screenHeight = 480;
  ColourRef backgroundColour = 0;
  FrameState frame;
  bool windowAlive = false;
  bool instanceLockHeld = false;
};

// A label to jump to on the next press of one button (.lcl, .rcl); it fires once.
struct ClickLabel {
  ByteString label;  // in the argument form of .jmp; empty: none
  int32_t mode = 0;  // 0: only in click waits, a playing movie and choices; else in every state
};

// Button flags, the last accepted click, the click labels and the cursor's visibility.
struct InputState {
  bool leftButtonDown = false;
  bool rightButtonDown = false;
  bool leftHeldInWait = false;
  bool rightHeldInWait = false;
  bool leftClickEnabled = false;
  bool rightClickEnabled = false;
  int32_t clickX = 0;
  int32_t clickY = 0;
  int32_t clickBtn = 0;
  ClickLabel leftClickLabel;
  ClickLabel rightClickLabel;
  bool cursorShown = true;  // false while .cur has hidden the pointer
};

struct Graphics {
  Surface display;
  Surface back;
  Surface screen;
  OffscreenTable offscreens;
  std::unique_ptr<ImageCache> imageCache;
  Transition transition;  // the one running in run state 2
  WaitMark waitMark;
};

struct Media {
  std::unique_ptr<MidiPlayer> midi;  // none when the platform has no MIDI output
  // The MCI players always exist; without their device they fail to open.
  std::unique_ptr<Mp3Player> mp3;
  std::unique_ptr<CdPlayer> cd;
  std::unique_ptr<MoviePlayer> movie;
};

struct Interpreter {
  RunState runState = RunState::Dispatch;
  ByteString currentLine;
  ByteString argument;
  ScriptEvaluator evaluator;
  ArgumentReader args{currentLine, argument, evaluator};
  SubroutineStack subroutines;
  UserCommandTable userCommands;
  StepTimer timer;
};

class Engine : public SystemVariableSource, public ScriptErrorSink {
 public:
  explicit Engine(const Platform& platform);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  uint32_t Now() { return platform.clock->Now(); }

  // The script error box: file key, line number and the fixed message.
  void ReportScriptError(const char* message) override;
  // Internal failures that are not the author's fault; silent unless the log is on.
  void DebugLog(const char* text);
  void DebugLogValue(int32_t value);
  // Where the warnings about game files the engine goes on without are written: the log while
  // it is on, else nowhere.
  LogSink* WarningLog() const { return debugLogOn ? platform.log : nullptr; }
  // One English line for the user at the terminal (UTF-8), whatever the log says.
  void Notify(const std::string& line);
  // The ".end"-style stop: ask the main window to close.
  void CloseMainWindow(bool destroyNow);

  // Shortcuts every command uses.
  ArgumentReader& Args() { return interp.args; }
  void EndStep() { interp.timer.EndStep(app.frame, Now()); }
  void AddWait(int32_t ms) { interp.timer.AddWait(ms); }
  int32_t RemainingWait() { return interp.timer.RemainingWait(Now()); }

  // System variables.
  int32_t CurLine() override;
  int32_t LastLine() override;
  int32_t CursorX() override;
  int32_t CursorY() override;
  int32_t ClickX() override { return input.clickX; }
  int32_t ClickY() override { return input.clickY; }
  int32_t ClickBtn() override { return input.clickBtn; }
  int32_t CurTextX() override;
  int32_t CurTextY() override;
  int32_t LastTextX() override;
  int32_t LastTextY() override;
  int32_t CurTextLine() override;
  ByteString CurFile() override;
  ByteString LastFile() override;
  ByteString CurText() override;

  Platform platform;
  RunOptions options;
  MessageQueue queue;
  AppState app;
  Settings settings;
  ScenarioProgram program;
  VariableStore vars;
  RandomGenerator random;
  Interpreter interp;
  Graphics gfx;
  TextState text;
  ChoiceTable choices;
  InputState input;
  Media media;
  bool debugLogOn = false;
  ByteString gameFolder;  // plays the role of the executable's folder
};

}  // namespace tsumugi
