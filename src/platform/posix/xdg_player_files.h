// The player's folders of the desktop (see PlayerBaseFolder), with the game named by its key in
// them. Both backends use them, so a headless run keeps its player files wherever its
// environment says.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tsumugi {

class XdgPlayerFiles : public PlayerFiles {
 public:
  explicit XdgPlayerFiles(const std::string& gameFolder);
  bool Read(PlayerFolder folder, const std::string& name, ByteBuffer& out) override;
  bool Write(PlayerFolder folder, const std::string& name, const uint8_t* data,
             size_t size) override;
  bool WritePicture(PlayerFolder folder, const std::string& name, const PixelView& image) override;
  std::string PathOf(PlayerFolder folder, const std::string& name) override;
  std::string GameKey() override { return key_; }
  std::string GameName() override { return name_; }

 private:
  std::string key_, name_;
};

}  // namespace tsumugi
