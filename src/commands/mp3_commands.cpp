#include "commands/mp3_commands.h"

#include "base/paths.h"
#include "commands/engine.h"
#include "commands/media_warning.h"

namespace tsumugi {

// ".mp3 stop", or ".mp3 NAME [repeat]". Never a script error: what cannot be played is silent.
bool CommandMp3(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  Mp3Player& player = *e.media.mp3;
  if (name == "stop") {
    player.Stop();
    return true;
  }
  bool repeat = args.IntArgument() != 0;
  // Without a name there is nothing to open.
  if (name.empty()) return true;
  ByteString path;
  MediaFilePath(name, e.settings.dataPath, ".mp3", path);
  player.SetFile(path);
  player.SetRepeat(repeat);
  if (player.Play() == 1) WarnAboutMedia(e, "song", path, player.hasDevice());
  return true;
}

// ".cda stop", or ".cda TRACK [repeat]" with TRACK an integer expression.
bool CommandCda(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString first(args.StringArgument());
  CdPlayer& player = *e.media.cd;
  if (first == "stop") {
    player.Stop();
    return true;
  }
  int32_t track = e.interp.evaluator.Evaluate(first.c_str());
  bool repeat = args.IntArgument() != 0;
  // The disc's tracks start at 1: a smaller number (a missing argument included) plays nothing.
  if (track < 1) return true;
  player.SetRepeat(repeat);
  player.Play(track);
  return true;
}

}  // namespace tsumugi
