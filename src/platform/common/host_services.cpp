/*
 * Sets up the services of a host backend and fills a Platform with pointers to them. A file system
 * or font rasterizer given in the options is used as it is; otherwise one is created and owned
 * here. The pointers to owned services stay valid only while this object lives.
 */
#include "platform/common/host_services.h"

namespace tsumugi {

HostServices::HostServices(const HostOptions& options)
    : files_(options.files),
      fonts_(options.fonts),
      log_(options.logFile),
      playerFiles_(options.gameFolder) {
  if (!files_) {
    gameFiles_ = std::make_unique<GameFiles>(options.gameFolder);
    if (options.logRefusedPaths) gameFiles_->SetRefusalLog(&log_);
    files_ = &gameFiles_->Files();
  }
  if (!options.pluginFolder.empty()) {
    plugins_ = std::make_unique<DlPluginLoader>(options.pluginFolder);
  }
  if (!fonts_) {
    freeType_ = std::make_unique<FreeTypeFontRasterizer>();
    fonts_ = freeType_.get();
  }
}

void HostServices::HandOut(Platform& platform) {
  platform.files = files_;
  platform.fonts = fonts_;
  platform.log = &log_;
  platform.trace = &trace_;
  platform.codecs = &codecs_;
  // Null when the options named no plug-in folder.
  platform.plugins = plugins_.get();
  platform.cursorPng = &cursorPng_;
  platform.playerFiles = &playerFiles_;
  platform.notices = &notices_;
  platform.speech = &speech_;
}

}  // namespace tsumugi
