// The modules as the installed program finds them: shared objects beside the program's own
// binary, never from the game folder, the working directory or a search path. The program is
// found through /proc/self/exe, so a symbolic link to it still finds its modules.
#include <dlfcn.h>
#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "platform/modules/modules.h"

namespace tsumugi {

namespace {

// The folder of the running program's binary; empty if it cannot be told.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return {};
  std::string folder(path, static_cast<size_t>(n));
  const size_t slash = folder.rfind('/');
  return slash == std::string::npos ? std::string() : folder.substr(0, slash);
}

// Installed, the modules are in lib/tsumugi/ beside bin/; built, beside the program.
void* OpenModule(const std::string& file, std::string& error) {
  const std::string folder = ProgramFolder();
  if (folder.empty()) {
    error = "the program's own folder cannot be found";
    return nullptr;
  }
  for (const std::string& path :
       {folder + "/" TSUMUGI_MODULE_DIR "/" + file, folder + "/" + file}) {
    if (::access(path.c_str(), F_OK) != 0) continue;
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle) return handle;
    const char* why = ::dlerror();
    error = why ? why : "it cannot be loaded";
    return nullptr;
  }
  error = "not found beside the program";
  return nullptr;
}

template <typename Module>
const Module* Load(const char* file, const char* entry, const char* without) {
  const Module* module = nullptr;
  std::string error;
  if (void* handle = OpenModule(file, error)) {
    // Kept loaded for the rest of the run: its code is what the devices call.
    auto get = reinterpret_cast<const Module* (*)()>(::dlsym(handle, entry));
    module = get ? get() : nullptr;
    if (!module || module->abi != kModuleAbi) {
      module = nullptr;
      error = "it is not a module of this build of tsumugi";
    }
  }
  if (!module) std::fprintf(stderr, "tsumugi: %s: %s; %s\n", file, error.c_str(), without);
  return module;
}

}  // namespace

// Each module is looked for once, whichever thread asks first.
const SoundFileModule* LoadSoundFileModule() {
  static const SoundFileModule* module = Load<SoundFileModule>(
      "tsumugi-sndfile.so", "tsumugi_sndfile_module", "sound files are not played");
  return module;
}

const MovieModule* LoadMovieModule() {
  static const MovieModule* module =
      Load<MovieModule>("tsumugi-ffmpeg.so", "tsumugi_ffmpeg_module", "movies are not played");
  return module;
}

const SynthesizerModule* LoadSynthesizerModule() {
  static const SynthesizerModule* module = Load<SynthesizerModule>(
      "tsumugi-fluidsynth.so", "tsumugi_fluidsynth_module", "MIDI music is not played");
  return module;
}

const AlsaModule* LoadAlsaModule() {
  static const AlsaModule* module =
      Load<AlsaModule>("tsumugi-alsa.so", "tsumugi_alsa_module", "no ALSA sequencer port");
  return module;
}

const SpeechModule* LoadSpeechModule() {
  static const SpeechModule* module = Load<SpeechModule>(
      "tsumugi-speechd.so", "tsumugi_speechd_module", "pages are not read aloud");
  return module;
}

}  // namespace tsumugi
