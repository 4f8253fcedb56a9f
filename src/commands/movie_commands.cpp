#include "commands/movie_commands.h"

#include "base/paths.h"
#include "commands/engine.h"
#include "commands/media_warning.h"
#include "commands/text_display.h"

namespace tsumugi {

namespace {

// The button modes of the click waits: 0 and 1 let the button end the movie, 2 ignores it, any
// other value leaves the setting as it was.
void SetClickEnabled(bool& enabled, int32_t mode) {
  if (mode == 0 || mode == 1) {
    enabled = true;
  } else if (mode == 2) {
    enabled = false;
  }
}

}  // namespace

// ".avi NAME repeat left right".
void MovieStartStep(Engine& e) {
  ArgumentReader& args = e.Args();
  ByteString name(args.StringArgument());
  ByteString path;
  MediaFilePath(name, e.settings.dataPath, ".avi", path);
  bool repeat = args.IntArgument() != 0;
  int32_t left = args.IntArgument();
  int32_t right = args.IntArgument();
  e.interp.runState = RunState::Dispatch;
  InputState& input = e.input;
  if ((left == 1 && input.leftButtonDown) || (right == 1 && input.rightButtonDown) || left == 3 ||
      right == 3) {
    return;
  }
  SetClickEnabled(input.leftClickEnabled, left);
  SetClickEnabled(input.rightClickEnabled, right);
  FlushText(e);
  e.text.instantText = false;
  MoviePlayer& movie = *e.media.movie;
  movie.SetFile(path);
  movie.SetRepeat(repeat);
  // A movie that cannot be opened or played is found stopped on the next tick.
  if (movie.Play() == 1) WarnAboutMedia(e, "movie", path, movie.hasDevice());
  e.interp.runState = RunState::MoviePlaying;
}

void MoviePlayingStep(Engine& e) {
  e.platform.clock->Sleep(2);
  MoviePlayer& movie = *e.media.movie;
  if (movie.playing()) return;
  movie.Close();
  // The movie drew over the window; the whole screen comes back over its last picture.
  e.app.frame.AddDirtyArea(0, 0, 640, 480);
  e.interp.runState = RunState::Dispatch;
}

void StopAndCloseMovie(Engine& e) {
  MoviePlayer& movie = *e.media.movie;
  movie.Stop();
  movie.Close();
}

}  // namespace tsumugi
