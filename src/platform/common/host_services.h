// What both backends hand out beside their own devices: the game's files, the fonts, the picture
// decoders and plug-ins, the cursor's PNG decoder, and the diagnostic and trace logs.
#pragma once

#include <memory>
#include <string>

#include "platform/codecs/dl_plugin_loader.h"
#include "platform/codecs/library_codecs.h"
#include "platform/common/png_cursor_decoder.h"
#include "platform/common/stderr_notices.h"
#include "platform/common/stream_log_sink.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/modules/module_speech.h"
#include "platform/platform.h"
#include "platform/posix/game_files.h"
#include "platform/posix/xdg_player_files.h"

namespace tsumugi {

struct HostOptions {
  FileSystem* files = nullptr;      // null: the game folder's files, with their picture plug-ins
  std::string gameFolder;           // with `files` null: the game folder on disk
  FontRasterizer* fonts = nullptr;  // null: FreeType with the system's fonts
  std::string logFile = "-";        // the diagnostic log; "-": stderr
  bool logRefusedPaths = false;     // --log: each path refused for leaving the game says so
  std::string pluginFolder;         // the player's picture plug-ins; empty: none
};

class HostServices {
 public:
  explicit HostServices(const HostOptions& options);
  HostServices(const HostServices&) = delete;
  HostServices& operator=(const HostServices&) = delete;

  FileSystem& Files() { return *files_; }
  // Fills in the services above; the backend's own are left as they are.
  void HandOut(Platform& platform);

 private:
  // Saves a read-only game folder cannot take go to the user's home.
  std::unique_ptr<GameFiles> gameFiles_;
  FileSystem* files_;
  std::unique_ptr<FreeTypeFontRasterizer> freeType_;
  FontRasterizer* fonts_;
  StreamLogSink log_;
  StreamLogSink trace_{"-"};
  StderrNotices notices_;
  PngCursorDecoder cursorPng_;
  XdgPlayerFiles playerFiles_;
  ModuleSpeech speech_{&OpenModuleVoice, &notices_};
  LibraryImageCodecs codecs_;
  std::unique_ptr<DlPluginLoader> plugins_;
};

}  // namespace tsumugi
