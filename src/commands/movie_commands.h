// The movie of .avi: run state 9 starts it, run state 10 waits for its end, and a click that
// ends it stops and closes it.
#pragma once

namespace tsumugi {

class Engine;

// Run state 9: reads the .avi line and starts the movie, or skips it.
void MovieStartStep(Engine& e);
// Run state 10: stays while the movie plays; afterwards closes it and redraws the whole screen.
void MoviePlayingStep(Engine& e);
// Stops and closes the movie that is playing, if any.
void StopAndCloseMovie(Engine& e);

}  // namespace tsumugi
