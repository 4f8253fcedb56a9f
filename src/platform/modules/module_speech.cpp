/*
 * Passes texts to a voice that the first Say connects, converted from CP932 to UTF-8. A voice that
 * fails once is dropped, and as the opener is gone by then, later calls of Say return false
 * without another notice.
 */
#include "platform/modules/module_speech.h"

#include "base/text_encoding.h"
#include "platform/modules/modules.h"

namespace tsumugi {

ModuleSpeech::ModuleSpeech(std::function<std::unique_ptr<SpeechVoice>(std::string& error)> open,
                           Notices* notices)
    : open_(std::move(open)), notices_(notices) {}

ModuleSpeech::~ModuleSpeech() = default;

bool ModuleSpeech::Say(const ByteString& text) {
  if (open_) {
    std::string error;
    voice_ = open_(error);
    open_ = nullptr;
    if (!voice_ && !error.empty() && notices_) {
      notices_->Write(error + "; pages are not read aloud");
    }
  }
  if (!voice_) return false;
  if (voice_->Say(Cp932ToUtf8(text.view()))) return true;
  if (notices_) notices_->Write("speech-dispatcher stopped answering; pages are not read aloud");
  voice_.reset();
  return false;
}

void ModuleSpeech::Stop() {
  if (voice_) voice_->Stop();
}

std::unique_ptr<SpeechVoice> OpenModuleVoice(std::string& error) {
  const SpeechModule* module = LoadSpeechModule();
  // Without a module `error` is left as it was: the loader has printed the reason on stderr, so
  // Say adds no notice.
  return module ? module->open(error) : nullptr;
}

}  // namespace tsumugi
