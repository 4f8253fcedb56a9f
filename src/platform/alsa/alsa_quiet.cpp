/*
 * Installs an empty error handler, so messages the ALSA library reports through it are dropped.
 */
#include "platform/alsa/alsa_quiet.h"

#include <alsa/asoundlib.h>

namespace tsumugi {

namespace {

void IgnoreAlsaMessage(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

void SilenceAlsaLibraryMessages() { snd_lib_error_set_handler(&IgnoreAlsaMessage); }

}  // namespace tsumugi
