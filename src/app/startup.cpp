#include "app/startup.h"

#include "base/messages.h"
#include "base/paths.h"
#include "commands/app_commands.h"
#include "commands/config_script.h"
#include "commands/engine.h"
#include "commands/interpreter.h"
#include "gfx/picture_decoders.h"
#include "media/wave_sound.h"
#include "script/ini_file.h"

namespace tsumugi {

namespace {

bool EqualsIgnoringCase(const ByteString& a, const char* b) {
  ByteString x(a), y(b);
  x.LowercaseAscii();
  y.LowercaseAscii();
  return x == y;
}

}  // namespace

bool LoadSettingsAndScenario(Engine& e) {
  SetCaption(e, ByteString("ADV"));
  SetScreenSize(e, 640, 480);
  SetBackgroundColour(e, 0);
  SetWorkingDirectory(e, ByteString());

  e.random.Seed(e.options.hasSeed ? e.options.seed : e.Now());

  ReadFolderSettings(*e.platform.files, e.settings);
  // Plug-ins are loaded only when a picture is decoded.
  PictureServices pictures;
  pictures.files = e.platform.files;
  pictures.codecs = e.platform.codecs;
  pictures.plugins = e.platform.plugins;
  SetPictureServices(pictures);
  e.gfx.imageCache->SetCapacity(2);

  e.interp.subroutines.Reserve(20);
  ResetInterpreter(e);

  switch (e.platform.files->Classify(e.settings.scenarioPath)) {
    case PathKind::Missing:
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

  if (!e.program.JumpToLabel(ByteString("start"))) {
    e.platform.dialogs->ShowMessage(ByteString(msg::kStartMissing), ByteString());
    return false;
  }

  IniFile ini;
  if (!e.settings.settingsFile.empty()) ini.Load(*e.platform.files, e.settings.settingsFile);
  ByteString style = ini.Get("Settings", "Style", "Window", 255);
  bool fullScreen = false;
  if (e.options.forceStyle != 0) {
    fullScreen = e.options.forceStyle == 2;
  } else if (EqualsIgnoringCase(style, "FullScreen")) {
    fullScreen = true;
  } else if (EqualsIgnoringCase(style, "User")) {
    ByteString caption = ini.Get("Dialog", "Caption", "", 255);
    ByteString text = ini.Get("Dialog", "Text", msg::kFullScreenQuestion, 255);
    fullScreen = e.platform.dialogs->AskYesNo(text, caption);
  }
  // The same path as the user's F4, handled once the main loop runs.
  if (fullScreen) e.queue.Post(MessageId::KeyDown, vk::kF4);
  return true;
}

}  // namespace tsumugi
