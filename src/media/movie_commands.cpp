#include "media/movie_commands.h"

#include "app/engine.h"

namespace tsumugi {

// No movie plays until .avi is built.
void StopAndCloseMovie(Engine&) {}

}  // namespace tsumugi
