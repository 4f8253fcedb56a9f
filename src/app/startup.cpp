/*
 * Brings a game from its settings to its first scenario line in two steps. The first sets window
 * defaults and the random seed, reads the settings, loads or compiles the scenario and runs the
 * configuration script. The second builds on that state in the shared engine: it creates the
 * drawing surfaces, jumps to the start label and picks window or full screen. Either returns false
 * when start-up cannot go on, and the helpers word the reason for the user.
 */
#include "app/startup.h"

#include <cstdio>

#include "app/start_point.h"
#include "base/ascii.h"
#include "base/messages.h"
#include "base/paths.h"
#include "base/text_encoding.h"
#include "commands/app_commands.h"
#include "commands/config_script.h"
#include "commands/engine.h"
#include "commands/interpreter.h"
#include "gfx/picture_decoders.h"
#include "media/wave_sound.h"
#include "script/ini_file.h"

namespace tsumugi {

namespace {

// An engine path as the user finds it on disk: UTF-8, "/"-separated, inside the game folder
// unless it names a drive or the root.
std::string ShownPath(const Engine& e, const ByteString& path) {
  // Converting comes first because the second byte of a Shift-JIS pair can equal `\`, whereas in
  // UTF-8 that value is never part of a longer character; replacing it afterwards cannot break a
  // character apart. `data\bg` in the folder /games/a becomes /games/a/data/bg.
  std::string shown = Cp932ToUtf8(path.view());
  for (char& c : shown) {
    if (c == '\\') c = '/';
  }
  const bool absolute =
      (shown.size() >= 2 && shown[1] == ':') || (!shown.empty() && shown[0] == '/');
  if (absolute) return shown;
  std::string folder(e.gameFolder.c_str());
  return shown.empty() ? folder : folder + "/" + shown;
}

void ExplainMissingScenario(Engine& e) {
  const Settings& s = e.settings;
  if (s.settingsFile.empty()) {
    e.Notify("not a game folder: " + std::string(e.gameFolder.c_str()) +
             " (no settings file, and no scenario folder `" + Cp932ToUtf8(s.scenarioPath.view()) +
             "` holding `start" + Cp932ToUtf8(s.scenarioExtension.view()) + "`)");
  } else {
    e.Notify("no scenario folder or file " + ShownPath(e, s.scenarioPath) +
             " (named by [Scenario] Path in " + ShownPath(e, s.settingsFile) + ")");
  }
}

// `scenario` is the kind of path the program came from, which decides what to name: a compiled
// file, or a folder without its start file. A path that has gone missing since loading gets the
// folder wording too.
void ExplainMissingStart(Engine& e, PathKind scenario) {
  const std::string where = ShownPath(e, e.settings.scenarioPath);
  if (scenario == PathKind::File) {
    e.Notify("the compiled scenario " + where +
             " cannot be read or has no label `start` (tsumugi-tool compile writes one)");
  } else {
    e.Notify("no file `start" + Cp932ToUtf8(e.settings.scenarioExtension.view()) +
             "` in the scenario folder " + where + ": the game starts there");
  }
}

// One line for each UTF-8 scenario file that held characters Shift-JIS cannot: the game shows
// "？" in their place.
void LogReplacedCharacters(Engine& e) {
  for (const Utf8Source& source : e.program.Utf8Sources()) {
    if (source.replaced.empty()) continue;
    const ReplacedCharacter& first = source.replaced.front();
    // The finished line is Shift-JIS like other text inside the engine, hence the literal bytes 81
    // 48 for the full-width question mark. snprintf cuts the text at the buffer's end rather than
    // overrunning it.
    char text[160];
    std::snprintf(text, sizeof text,
                  ": read as UTF-8; %zu characters Shift-JIS cannot hold became \x81\x48, the "
                  "first U+%04X on line %d",
                  source.replaced.size(), static_cast<unsigned>(Utf8CodePoint(first.utf8)),
                  static_cast<int>(first.line));
    ByteString line("scenario file ");
    line.Append(source.fileKey);
    line.Append(text);
    e.DebugLog(line.c_str());
  }
}

}  // namespace

bool LoadSettingsAndScenario(Engine& e) {
  SetCaption(e, ByteString("ADV"));
  SetScreenSize(e, 640, 480);
  SetBackgroundColour(e, 0);
  SetWorkingDirectory(e, ByteString());

  // hasSeed is kept apart from the seed so that any number, 0 included, can be asked for; without
  // it the seed comes from Now().
  e.random.Seed(e.options.hasSeed ? e.options.seed : e.Now());

  ReadFolderSettings(*e.platform.files, e.settings);
  // Plug-ins are loaded only when a picture is decoded.
  PictureServices pictures;
  pictures.files = e.platform.files;
  pictures.codecs = e.platform.codecs;
  pictures.plugins = e.platform.plugins;
  pictures.warnings = e.WarningLog();
  e.gfx.imageCache->SetServices(pictures);
  e.gfx.imageCache->SetCapacity(2);

  e.interp.subroutines.Reserve(20);
  ResetInterpreter(e);

  // A file is taken as a compiled scenario and a folder as scripts to compile now, so only a
  // missing path stops here. A compiled file that fails to load is left for StartScenario to
  // report when its jump fails.
  switch (e.platform.files->Classify(e.settings.scenarioPath)) {
    case PathKind::Missing:
      ExplainMissingScenario(e);
      e.platform.dialogs->ShowMessage(ByteString(msg::kInvalidScenarioPath), ByteString());
      return false;
    case PathKind::File:
      // A file that does not load leaves the program empty; "start" is then missing.
      if (!e.program.LoadCompiledFile(*e.platform.files, e.settings.scenarioPath)) {
        e.program.Clear();
      }
      break;
    case PathKind::Folder:
      e.program.CompileFolder(*e.platform.files, e.settings.scenarioPath,
                              e.settings.scenarioExtension);
      LogReplacedCharacters(e);
      break;
  }
  return RunConfigScript(e);
}

bool StartScenario(Engine& e) {
  const ColourRef background = e.app.backgroundColour;
  e.gfx.screen.Create(640, 480);
  e.gfx.screen.Fill(0, 0, 640, 480, background);
  for (int32_t i = 0; i < e.gfx.offscreens.Size(); ++i) {
    Surface* offscreen = e.gfx.offscreens.At(i);
    offscreen->Create(640, 480);
    offscreen->Fill(0, 0, 640, 480, background);
  }
  e.text.window.Init(&e.gfx.display, 600, 640, 480, 1);
  e.text.printWindow.Init(&e.gfx.screen, 640, 640, 480, 1);

  wave_sound::WarmUp(e.platform.wave);

  if (!e.program.JumpToLabel(StartKey(e))) {
    // With --start the name came from the options, so the message quotes it. Otherwise the game
    // lacks its own start label, and the path is classified again to explain which kind of
    // scenario that is.
    if (e.options.startAt.empty()) {
      ExplainMissingStart(e, e.platform.files->Classify(e.settings.scenarioPath));
      e.platform.dialogs->ShowMessage(ByteString(msg::kStartMissing), ByteString());
    } else {
      ByteString text("--start ");
      text.Append(e.options.startAt);
      text.Append(": there is no such scenario file or label");
      e.platform.dialogs->ShowMessage(text, ByteString());
    }
    return false;
  }
  // The label exists but nothing follows it; this only warns, and start-up still succeeds.
  if (e.program.AtFileEnd()) {
    e.Notify("warning: `start` has no line to run, so the game ends at once (" +
             ShownPath(e, e.settings.scenarioPath) + ")");
  }

  IniFile ini;
  if (!e.settings.settingsFile.empty()) ini.Load(*e.platform.files, e.settings.settingsFile);
  ByteString style = ini.Get("Settings", "Style", "Window", 255);
  bool fullScreen = false;
  // A forced style outranks the settings: 2 gives full screen, any other non-zero value a window,
  // and no question is asked. With 0 the Style entry decides, and a word other than FullScreen or
  // User leaves the window.
  if (e.options.forceStyle != 0) {
    fullScreen = e.options.forceStyle == 2;
  } else if (EqualsIgnoringAsciiCase(style.view(), "FullScreen")) {
    fullScreen = true;
  } else if (EqualsIgnoringAsciiCase(style.view(), "User")) {
    ByteString caption = ini.Get("Dialog", "Caption", "", 255);
    ByteString text = ini.Get("Dialog", "Text", msg::kFullScreenQuestion, 255);
    fullScreen = e.platform.dialogs->AskYesNo(text, caption);
  }
  // The same path as the user's F4, handled once the main loop runs.
  if (fullScreen) e.queue.Post(MessageId::KeyDown, vk::kF4);
  return true;
}

}  // namespace tsumugi
