#include "commands/midi_commands.h"

#include "base/paths.h"
#include "commands/engine.h"
#include "gfx/resource_file.h"

namespace tsumugi {

// ".mid stop", or ".mid NAME [loop]". Never a script error: a file that cannot be read restarts
// the previous song, a damaged one leaves nothing playing.
bool CommandMid(Engine& e) {
  MidiPlayer* player = e.media.midi.get();
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  if (name == "stop") {
    if (player) player->Stop();
    return true;
  }
  ByteBuffer file;
  ByteString path;
  // Songs, like pictures, may be shipped packed or under the ".dpa" name.
  if (MediaFilePath(name, e.settings.dataPath, ".mid", path)) {
    ReadResourceFile(*e.platform.files, path, file, MidiPlayer::kMaxFileSize);
  }
  bool loop = args.IntArgument() != 0;
  if (!player) return true;
  if (!player->Load(file) && !file.empty()) {
    e.DebugLog(MidiFileErrorText(player->lastLoadError()));
  }
  player->SetLoop(loop);
  player->Play();
  return true;
}

}  // namespace tsumugi
