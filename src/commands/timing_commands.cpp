/*
 * Holds the script back by its one integer argument, in milliseconds.
 */
#include "commands/timing_commands.h"

#include "commands/engine.h"

namespace tsumugi {

bool CommandWat(Engine& e) {
  e.AddWait(e.Args().IntArgument());
  return true;
}

}  // namespace tsumugi
