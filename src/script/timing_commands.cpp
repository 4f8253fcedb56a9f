/*
 * Passes the command's integer argument on as extra step wait.
 */
#include "script/timing_commands.h"

#include "app/engine.h"

namespace tsumugi {

bool CommandWat(Engine& e) {
  e.AddWait(e.Args().IntArgument());
  return true;
}

}  // namespace tsumugi
