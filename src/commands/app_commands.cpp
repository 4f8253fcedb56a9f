/*
 * Applies the shell settings to the platform and records them in the engine, and runs the scenario
 * commands built on them. The setters report failure by a nonzero result, or return nothing, while
 * the command handlers turn a failed cursor into a script error and still return true. The caption
 * and cursor commands go through the same setters that other code can call directly.
 */
#include "commands/app_commands.h"

#include <string>

#include "base/messages.h"
#include "base/paths.h"
#include "base/sjis.h"
#include "commands/engine.h"
#include "gfx/cursor_file.h"
#include "gfx/file_warning.h"
#include "platform/cursor_image.h"

namespace tsumugi {

int32_t SetCaption(Engine& e, const ByteString& text) {
  e.app.caption = text;
  // Without a window the stored caption is all there is to do, and that counts as success.
  if (!e.app.windowAlive) return 0;
  return e.platform.video->SetTitle(text) ? 0 : 1;
}

int32_t SetCursorFile(Engine& e, const ByteString& path) {
  Pointer& pointer = *e.platform.pointer;
  if (path.empty()) {
    if (!pointer.SetCursorImage(nullptr)) return 1;
    e.app.cursorFile = path;
    return 0;
  }
  ByteBuffer file;
  if (!e.platform.files->ReadFile(path, file)) {
    // The reason is worked out only when there is a log to receive it.
    if (LogSink* log = e.WarningLog()) {
      std::string why = WhyUnreadable(*e.platform.files, path);
      WarnAboutFile(log, "cursor", path, why.empty() ? "cannot be read" : why);
    }
    return 1;
  }
  CursorImage image;
  std::string why;
  if (!ParseCursorFile(file.data(), file.size(), e.platform.cursorPng, image, why)) {
    WarnAboutFile(e.WarningLog(), "cursor", path, why);
    return 1;
  }
  // The file name is recorded only once the image has been accepted, so after a failure it still
  // names the previous cursor.
  if (!pointer.SetCursorImage(&image)) return 1;
  e.app.cursorFile = path;
  return 0;
}

void SetWorkingDirectory(Engine& e, const ByteString& path) {
  // An empty path has no drive and falls through to the game folder itself.
  if (!path.empty() && FindFirstByte(path.c_str(), ':')) {
    e.platform.files->SetWorkingDirectory(path);
    return;
  }
  // The executable's path cut at its last separator, with the path appended directly.
  ByteString folder(e.gameFolder);
  // No separator is added here, so the game folder has to end with its own.
  folder.Append(path);
  e.platform.files->SetWorkingDirectory(folder);
}

void SetScreenSize(Engine& e, int32_t width, int32_t height) {
  e.app.screenWidth = width;
  e.app.screenHeight = height;
}

void SetBackgroundColour(Engine& e, ColourRef colour) { e.app.backgroundColour = colour; }

bool CommandCap(Engine& e) {
  SetCaption(e, ByteString(e.Args().StringArgument()));
  return true;
}

bool CommandCur(Engine& e) {
  ByteString word(e.Args().StringArgument());
  InputState& input = e.input;
  if (word == "show") {
    // The pointer's display counter stays balanced however often these repeat.
    if (!input.cursorShown) {
      e.platform.pointer->ShowCursor(true);
      input.cursorShown = true;
    }
    return true;
  }
  if (word == "hide") {
    if (input.cursorShown) {
      e.platform.pointer->ShowCursor(false);
      input.cursorShown = false;
    }
    return true;
  }
  // Starts as failed, so an empty word, a name that gives no path and a file that does not load
  // all reach the same report.
  int32_t failed = 1;
  if (word == "normal") {
    failed = SetCursorFile(e, ByteString());
  } else if (!word.empty()) {
    // A missing name has no file to load: it is reported like a file that does not load.
    ByteString path;
    if (MediaFilePath(word, e.settings.dataPath, ".cur", path)) failed = SetCursorFile(e, path);
  }
  if (failed) e.ReportScriptError(msg::kCursorFileUnreadable);
  return true;
}

bool CommandMcm(Engine& e) {
  ArgumentReader& args = e.Args();
  const int32_t targetX = args.IntArgument();
  const int32_t targetY = args.IntArgument();
  Pointer& pointer = *e.platform.pointer;
  int32_t startX = 0, startY = 0;
  pointer.GetPosition(startX, startY);
  // 64-bit steps: far targets must not overflow; the shift rounds toward minus infinity.
  const int64_t dx = static_cast<int64_t>(targetX) - startX;
  const int64_t dy = static_cast<int64_t>(targetY) - startY;
  // Each position is computed from the start, not from the previous step, so rounding never adds
  // up. From x 100 to 0 the first step gives -100 >> 5 = -4, so 96, and step 32 lands exactly on
  // 0. The whole move blocks for at least 160 ms.
  for (int64_t i = 1; i <= 32; ++i) {
    pointer.SetPosition(static_cast<int32_t>(startX + ((dx * i) >> 5)),
                        static_cast<int32_t>(startY + ((dy * i) >> 5)));
    e.platform.clock->Sleep(5);
  }
  return true;
}

}  // namespace tsumugi
