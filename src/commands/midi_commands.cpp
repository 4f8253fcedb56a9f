#include "commands/midi_commands.h"

#include <string>

#include "base/paths.h"
#include "commands/engine.h"
#include "gfx/file_warning.h"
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
  bool read = MediaFilePath(name, e.settings.dataPath, ".mid", path) &&
              ReadResourceFile(*e.platform.files, path, file, MidiPlayer::kMaxFileSize);
  if (!read && !path.empty()) {
    if (LogSink* log = e.WarningLog()) {
      std::string why = WhyResourceUnreadable(*e.platform.files, path, MidiPlayer::kMaxFileSize);
      WarnAboutFile(log, "song", path, why.empty() ? "cannot be read" : why);
    }
  }
  bool loop = args.IntArgument() != 0;
  if (!player) return true;
  if (!player->Load(file) && read) {
    std::string why("damaged: ");
    why += MidiFileErrorText(player->lastLoadError());
    WarnAboutFile(e.WarningLog(), "song", path, why);
  }
  player->SetLoop(loop);
  player->Play();
  return true;
}

}  // namespace tsumugi
