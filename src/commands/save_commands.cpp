/*
 * Both commands build a file path from the script's name and the save path setting, then write or
 * read variables there; a failure becomes a script error, and the handlers return true regardless.
 */
#include "commands/save_commands.h"

#include "base/messages.h"
#include "commands/engine.h"
#include "vars/save_file.h"

namespace tsumugi {

bool CommandSav(Engine& e) {
  ByteString path;
  // A name too long for a path is refused like any other failed save.
  if (!SaveFilePath(ByteString(e.Args().StringArgument()), e.settings.savePath, path) ||
      !SaveAll(e.vars, *e.platform.files, path)) {
    e.ReportScriptError(msg::kSaveFailed);
  }
  return true;
}

bool CommandLod(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  ByteString variable(args.StringArgument());
  ByteString path;
  if (!SaveFilePath(name, e.settings.savePath, path)) {
    e.ReportScriptError(msg::kLoadFailed);
    return true;
  }
  // A missing file is no error: the variables keep their values and the script goes on.
  if (e.platform.files->Classify(path) == PathKind::Missing) return true;
  bool ok = variable.empty() ? LoadAll(e.vars, *e.platform.files, path)
                             : LoadOne(e.vars, *e.platform.files, path, variable);
  if (!ok) e.ReportScriptError(msg::kLoadFailed);
  return true;
}

}  // namespace tsumugi
