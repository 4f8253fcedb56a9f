/*
 * Keeps the game's title in `app.caption` even before a window exists, because the window is later
 * created with it.
 */
#include "app/app_commands.h"

#include "app/engine.h"

namespace tsumugi {

void SetCaption(Engine& e, const ByteString& text) {
  e.app.caption = text;
  if (e.app.windowAlive) e.platform.video->SetTitle(text);
}

bool CommandCap(Engine& e) {
  SetCaption(e, ByteString(e.Args().StringArgument()));
  return true;
}

}  // namespace tsumugi
