#include "platform/web/web_bundle.h"

#include <emscripten.h>

#include <cstdlib>
#include <utility>

namespace tsumugi {

namespace {

std::function<std::string()> g_variables;
std::string g_variablesText;

// What a game writes goes where the page keeps the browser's storage: the game folder in memory
// is read-only, so the saves take the way of a read-only installed game.
const WebOptions& WithSaveHome(const WebOptions& options) {
  setenv("XDG_DATA_HOME", "/persist", 1);
  return options;
}

EM_JS(void, JsReportEnd, (int status), {
  if (Module.onGameEnd) Module.onGameEnd(status);
});

}  // namespace

WebBundle::WebBundle(const WebOptions& options)
    : options_(WithSaveHome(options)),
      backend_(options.virtualClock),
      gameFiles_(options.gameFolder),
      files_(gameFiles_.Files()),
      fonts_({{"IPAGothic", options.fontFolder + "/ipag.ttf"}}),
      log_(options.logFile) {
  platform_.clock = &backend_;
  platform_.files = &files_;
  platform_.dialogs = &backend_;
  platform_.log = &log_;
  platform_.video = &backend_;
  platform_.events = &backend_;
  platform_.pointer = &backend_;
  platform_.fonts = &fonts_;
  platform_.trace = &trace_;
  platform_.notices = &notices_;
  platform_.midiTimer = &backend_.Timer();
  platform_.codecs = &codecs_;
  platform_.cursorPng = &cursorPng_;
  platform_.midiOut = &midi_;
  platform_.volume = &audio_;
  platform_.mpegVideo = &mp3_;
  platform_.cdAudio = &cd_;
  platform_.wave = &wave_;
  platform_.aviVideo = &movie_;
  for (MainThreadTask* task :
       {static_cast<MainThreadTask*>(&mp3_), static_cast<MainThreadTask*>(&cd_),
        static_cast<MainThreadTask*>(&wave_), static_cast<MainThreadTask*>(&movie_)}) {
    backend_.AddMainThreadTask(task);
  }
}

WebBundle::~WebBundle() = default;

bool WebBundle::Start(std::string&) {
  backend_.Init();
  return true;
}

void WebBundle::Frame(void* bundle) {
  auto* self = static_cast<WebBundle*>(bundle);
  self->backend_.BeginFrame();
  if (self->frame_()) return;
  emscripten_cancel_main_loop();
  auto ended = std::move(self->ended_);
  if (ended) ended();
}

void WebBundle::Animate(std::function<bool()> frame, std::function<void()> ended) {
  frame_ = std::move(frame);
  ended_ = std::move(ended);
  // The browser's animation frames, and main returns at once: the page keeps running.
  emscripten_set_main_loop_arg(Frame, this, 0, 0);
}

void WebBundle::ExposeVariables(std::function<std::string()> variables) {
  g_variables = std::move(variables);
}

void WebBundle::ReportEnd(int status) { JsReportEnd(status); }

}  // namespace tsumugi

extern "C" {

// The game's variables as --dump-vars writes them; empty before the game starts.
EMSCRIPTEN_KEEPALIVE const char* tsumugi_variables() {
  tsumugi::g_variablesText = tsumugi::g_variables ? tsumugi::g_variables() : std::string();
  return tsumugi::g_variablesText.c_str();
}

}  // extern "C"
