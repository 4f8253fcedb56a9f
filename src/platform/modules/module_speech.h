// Reading aloud through the speech module, loaded and connected the first time a text is said.
// When the module, its library or the service is missing, the player is told once and nothing
// is said for the rest of the run.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/modules/module_entries.h"
#include "platform/platform.h"

namespace tsumugi {

class ModuleSpeech : public Speech {
 public:
  // `open` connects to the service: null with the reason in its argument when it cannot, or
  // with the reason left empty when the reason was told already (a missing module).
  ModuleSpeech(std::function<std::unique_ptr<SpeechVoice>(std::string& error)> open,
               Notices* notices);
  ~ModuleSpeech() override;

  bool Say(const ByteString& text) override;
  void Stop() override;

 private:
  std::function<std::unique_ptr<SpeechVoice>(std::string& error)> open_;
  Notices* notices_;
  std::unique_ptr<SpeechVoice> voice_;
};

// The speech module as the program finds it.
std::unique_ptr<SpeechVoice> OpenModuleVoice(std::string& error);

}  // namespace tsumugi
