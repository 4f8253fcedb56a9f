// The movie of .avi.
#pragma once

namespace tsumugi {

class Engine;

// Stops and closes the movie that is playing, if any.
void StopAndCloseMovie(Engine& e);

}  // namespace tsumugi
