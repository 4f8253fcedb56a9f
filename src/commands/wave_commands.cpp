#include "commands/wave_commands.h"

#include "base/paths.h"
#include "commands/engine.h"
#include "media/wave_sound.h"

namespace tsumugi {

// ".wav stop", or ".wav NAME MODE". Never a script error: a missing file is silent.
bool CommandWav(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  if (name == "stop") {
    wave_sound::Stop(e.platform.wave);
    return true;
  }
  ByteString path;
  // Without a name nothing is played (an empty path does nothing).
  if (!name.empty()) MediaFilePath(name, e.settings.dataPath, ".wav", path);
  int32_t mode = args.IntArgument();
  wave_sound::Play(e.platform.wave, path, mode);
  return true;
}

}  // namespace tsumugi
