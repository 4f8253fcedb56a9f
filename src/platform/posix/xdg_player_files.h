// The player's folders of the desktop: $XDG_DATA_HOME/tsumugi/ (else ~/.local/share/tsumugi/),
// $XDG_CONFIG_HOME/tsumugi/ (else ~/.config/tsumugi/) and $XDG_PICTURES_DIR/tsumugi/ (else
// ~/Pictures/tsumugi/). Both backends use them, so a headless run keeps its player files
// wherever its environment says.
#pragma once

#include <string>

#include "platform/platform.h"

namespace tsumugi {

class XdgPlayerFiles : public PlayerFiles {
 public:
  bool Read(PlayerFolder folder, const std::string& name, ByteBuffer& out) override;
  bool Write(PlayerFolder folder, const std::string& name, const uint8_t* data,
             size_t size) override;
  bool WritePicture(PlayerFolder folder, const std::string& name, const PixelView& image) override;
  std::string PathOf(PlayerFolder folder, const std::string& name) override;
};

}  // namespace tsumugi
