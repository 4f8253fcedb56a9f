// The player's folders in memory, for tests that look at what the comforts keep.
#pragma once

#include <map>
#include <string>
#include <utility>

#include "platform/platform.h"

namespace tsumugi::testing {

// One public map holds every file under its folder and name, so a test can seed or inspect it
// directly. The same name in two folders is two files, and a write replaces what was there.
class MemoryPlayerFiles : public PlayerFiles {
 public:
  bool Read(PlayerFolder folder, const std::string& name, ByteBuffer& out) override {
    auto it = files.find({folder, name});
    if (it == files.end()) return false;
    out.Assign(it->second.data(), it->second.size());
    return true;
  }
  bool Write(PlayerFolder folder, const std::string& name, const uint8_t* data,
             size_t size) override {
    // The size is passed on, so zero bytes in the data are kept.
    files[{folder, name}] = std::string(reinterpret_cast<const char*>(data), size);
    return true;
  }
  bool WritePicture(PlayerFolder folder, const std::string& name, const PixelView&) override {
    // The pixels are dropped; the marker shows just that a picture was written under this name.
    files[{folder, name}] = "picture";
    return true;
  }
  // The folder does not enter the path, so equal names in different folders give the same string.
  std::string PathOf(PlayerFolder, const std::string& name) override { return "/player/" + name; }
  std::string GameKey() override { return "game-0000abcd"; }
  std::string GameName() override { return "game"; }

  std::map<std::pair<PlayerFolder, std::string>, std::string> files;
};

}  // namespace tsumugi::testing
