// Picture plug-ins as native shared libraries, loaded with dlopen (see platform/spi_plugin.h).
#pragma once

#include "platform/image_codecs.h"
#include "platform/posix/posix_file_system.h"

namespace tsumugi {

class DlPluginLoader : public PluginLoader {
 public:
  // Engine paths are found on disk the way `files` finds them.
  explicit DlPluginLoader(const PosixFileSystem& files) : files_(files) {}
  std::unique_ptr<PictureLibrary> Load(const ByteString& path) override;

 private:
  const PosixFileSystem& files_;
};

}  // namespace tsumugi
