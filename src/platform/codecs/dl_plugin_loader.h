// Picture plug-ins as native shared libraries (see platform/spi_plugin.h), loaded with dlopen
// from the one folder the player gave with --plugin-folder.
#pragma once

#include <string>
#include <vector>

#include "platform/image_codecs.h"

namespace tsumugi {

class DlPluginLoader : public PluginLoader {
 public:
  // The "*.spi" files of a host folder (suffix in any case), in the order of their names.
  explicit DlPluginLoader(const std::string& folder);
  size_t Count() const override { return paths_.size(); }
  std::unique_ptr<PictureLibrary> Load(size_t index) override;

 private:
  std::vector<std::string> paths_;
};

}  // namespace tsumugi
