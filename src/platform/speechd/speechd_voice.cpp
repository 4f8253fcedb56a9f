// The speech module's entry: speech-dispatcher's client library, opened by its name the first
// time a page is read aloud. The module does not link it, so that neither the program nor its
// package needs the library: without it nothing is read, and the player is told once.
#include <dlfcn.h>
#include <libspeechd.h>

#include <cstdlib>

#include "platform/modules/module_entries.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace {

struct SpeechLibrary {
  decltype(&spd_open2) open = nullptr;
  decltype(&spd_set_language) setLanguage = nullptr;
  decltype(&spd_say) say = nullptr;
  decltype(&spd_cancel) cancel = nullptr;
  decltype(&spd_close) close = nullptr;
  std::string error;  // why the library cannot be used; empty when it can
};

template <typename Function>
bool Find(void* handle, const char* name, Function& out) {
  out = reinterpret_cast<Function>(::dlsym(handle, name));
  return out != nullptr;
}

// Looked for once; kept loaded for the rest of the run.
const SpeechLibrary& Library() {
  static const SpeechLibrary library = [] {
    SpeechLibrary lib;
    void* handle = ::dlopen("libspeechd.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      lib.error = "speech-dispatcher's library (libspeechd2) is not installed";
    } else if (!Find(handle, "spd_open2", lib.open) ||
               !Find(handle, "spd_set_language", lib.setLanguage) ||
               !Find(handle, "spd_say", lib.say) || !Find(handle, "spd_cancel", lib.cancel) ||
               !Find(handle, "spd_close", lib.close)) {
      lib.error = "speech-dispatcher's library lacks a function this module needs";
    }
    return lib;
  }();
  return library;
}

class SpeechdVoice : public tsumugi::SpeechVoice {
 public:
  SpeechdVoice(const SpeechLibrary& lib, SPDConnection* connection)
      : lib_(lib), connection_(connection) {}
  ~SpeechdVoice() override { lib_.close(connection_); }

  bool Say(const std::string& utf8) override {
    lib_.cancel(connection_);
    return lib_.say(connection_, SPD_TEXT, utf8.c_str()) >= 0;
  }
  void Stop() override { lib_.cancel(connection_); }

 private:
  const SpeechLibrary& lib_;
  SPDConnection* connection_;
};

std::unique_ptr<tsumugi::SpeechVoice> OpenVoice(std::string& error) {
  const SpeechLibrary& lib = Library();
  if (!lib.error.empty()) {
    error = lib.error;
    return nullptr;
  }
  char* why = nullptr;
  SPDConnection* connection = nullptr;
  {
#if defined(__SANITIZE_ADDRESS__)
    // The library drops texts of its own when a connection fails: its leak, not ours.
    __lsan::ScopedDisabler libraryLeaks;
#endif
    // The service is started on demand, as speech-dispatcher's clients usually have it.
    connection = lib.open("tsumugi", "main", nullptr, SPD_MODE_SINGLE, nullptr, 1, &why);
  }
  if (!connection) {
    std::free(why);
    error = "speech-dispatcher does not answer";
    return nullptr;
  }
  std::free(why);
  // A Japanese voice where the service has one; its default voice otherwise.
  lib.setLanguage(connection, "ja");
  return std::make_unique<SpeechdVoice>(lib, connection);
}

}  // namespace

const tsumugi::SpeechModule* tsumugi_speechd_module() {
  static const tsumugi::SpeechModule module{tsumugi::kModuleAbi, &OpenVoice};
  return &module;
}
