// Command line -> backend -> engine. The only place that chooses between the real window and
// the headless test backend.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "app/command_line.h"
#include "app/dump_vars.h"
#include "app/main_loop.h"
#include "commands/engine.h"
#include "platform/alsa/alsa_seq_midi_out.h"
#include "platform/codecs/dl_plugin_loader.h"
#include "platform/codecs/library_codecs.h"
#include "platform/common/png_cursor_decoder.h"
#include "platform/common/stream_log_sink.h"
#include "platform/ffmpeg/ffmpeg_movie_device.h"
#include "platform/fluidsynth/fluid_synth_midi_out.h"
#include "platform/freetype/freetype_fonts.h"
#include "platform/headless/audio_log.h"
#include "platform/headless/headless_media_devices.h"
#include "platform/headless/headless_platform.h"
#include "platform/headless/recording_midi_out.h"
#include "platform/posix/game_location.h"
#include "platform/posix/host_paths.h"
#include "platform/posix/posix_file_system.h"
#include "platform/posix/posix_instance_lock.h"
#include "platform/posix/steady_clock.h"
#include "platform/posix/steady_periodic_timer.h"
#include "platform/sdl/sdl_audio_mixer.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sndfile/mixer_sound_device.h"
#include "platform/sndfile/mixer_wave_player.h"
#include "script/ini_file.h"

namespace fs = std::filesystem;
using namespace tsumugi;

namespace {

std::string DemoGameFolder() {
#ifdef TSUMUGI_DEMO_DIR
  if (fs::is_directory(TSUMUGI_DEMO_DIR)) return TSUMUGI_DEMO_DIR;
#endif
  return "games/demo";
}

// --soundfont, else the game's "MIDI"/"SoundFont" setting (relative to the game folder).
std::string SoundFontSetting(const CommandLine& args, const GameLocation& game) {
  if (!args.soundFont.empty()) return args.soundFont;
  if (game.settingsFile.empty()) return {};
  PosixFileSystem files;
  files.SetWorkingDirectory(ByteString(game.folder.c_str()));
  IniFile ini;
  ini.Load(files, game.settingsFile);
  ByteString value = ini.Get("MIDI", "SoundFont", "", 259);
  return value.empty() ? std::string() : files.Resolve(value);
}

// The player's plug-in folder as a canonical path; an error when it is missing or lies inside
// the game folder, whose files are never run as native code.
bool PluginFolder(const CommandLine& args, const GameLocation& game, std::string& folder,
                  std::string& error) {
  std::error_code ec;
  fs::path absolute = fs::absolute(args.pluginFolder, ec);
  folder = ec ? std::string() : CanonicalHostPath(absolute.string());
  if (folder.empty() || !fs::is_directory(folder, ec)) {
    error = "the plug-in folder " + args.pluginFolder + " does not exist";
    return false;
  }
  if (IsWithinFolder(folder, CanonicalHostPath(game.folder))) {
    error = "the plug-in folder " + args.pluginFolder + " lies inside the game folder";
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  CommandLine args;
  std::string error;
  if (!ParseCommandLine(argc, argv, args, error)) {
    if (!error.empty()) std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    std::fputs(CommandLineUsage(), stderr);
    return error.empty() ? 0 : 1;
  }

  GameLocation game;
  if (!LocateGame(args.game.empty() ? DemoGameFolder() : args.game, game, error)) {
    std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
    return 1;
  }
  PosixFileSystem files;

  StreamLogSink log(args.logOn ? args.logFile : "-");
  if (args.logOn) files.SetRefusalLog(&log);
  StreamLogSink traceSink("-");
  PngCursorDecoder cursorPng;
  Platform platform;
  platform.files = &files;
  platform.log = &log;
  platform.trace = &traceSink;
  LibraryImageCodecs codecs;
  platform.codecs = &codecs;
  std::unique_ptr<DlPluginLoader> plugins;
  if (!args.pluginFolder.empty()) {
    std::string folder;
    if (!PluginFolder(args, game, folder, error)) {
      std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
      return 1;
    }
    plugins = std::make_unique<DlPluginLoader>(folder);
    platform.plugins = plugins.get();
  }
  platform.cursorPng = &cursorPng;
  // Fonts are files, not devices: both backends draw text the same way.
  FreeTypeFontRasterizer fonts;
  platform.fonts = &fonts;

  // The record file outlives the backend that writes into it.
  std::unique_ptr<std::ofstream> recordFile;
  std::unique_ptr<HeadlessPlatform> headless;
  SteadyClock steadyClock;  // before the backends, which keep using it until they go
  std::unique_ptr<SdlPlatform> sdl;
  std::unique_ptr<RecordingMidiOut> recordingMidi;
  std::unique_ptr<SdlAudioMixer> mixer;
  std::unique_ptr<MidiOut> realMidi;
  std::unique_ptr<SteadyPeriodicTimer> midiTimer;
  MediaDeviceIds mediaIds;
  std::unique_ptr<AudioLog> audioLog;
  std::unique_ptr<CdAudioDevice> mpegVideo, cdAudio;
  std::unique_ptr<MovieDevice> aviVideo;
  std::unique_ptr<WavePlayer> wave;
  PosixInstanceLock instanceLock;
  if (args.headless) {
    headless = std::make_unique<HeadlessPlatform>();
    if (!args.inputFile.empty() && !headless->LoadInputScript(args.inputFile, error)) {
      std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
      return 1;
    }
    for (const auto& shot : args.snapshots) headless->AddSnapshot(shot.time, shot.file);
    headless->SetAnswer(args.answerYes);
    if (!args.recordFile.empty()) {
      recordFile = std::make_unique<std::ofstream>(args.recordFile, std::ios::binary);
      if (!*recordFile) {
        std::fprintf(stderr, "tsumugi: cannot write the record file %s\n", args.recordFile.c_str());
        return 1;
      }
      std::ofstream* out = recordFile.get();
      headless->RecordTo([out](const std::string& line) { *out << line << std::flush; });
      platform.recorder = headless.get();
    }
    platform.clock = headless.get();
    platform.dialogs = headless.get();
    platform.video = headless.get();
    platform.events = headless.get();
    platform.pointer = headless.get();
    recordingMidi = std::make_unique<RecordingMidiOut>(*headless);
    if (!args.midiLogFile.empty() && !recordingMidi->OpenLogFile(args.midiLogFile)) {
      std::fprintf(stderr, "tsumugi: cannot write %s\n", args.midiLogFile.c_str());
      return 1;
    }
    platform.midiOut = recordingMidi.get();
    platform.midiTimer = &headless->Timer();
    audioLog = std::make_unique<AudioLog>(*headless);
    if (!args.audioLogFile.empty() && !audioLog->OpenFile(args.audioLogFile)) {
      std::fprintf(stderr, "tsumugi: cannot write %s\n", args.audioLogFile.c_str());
      return 1;
    }
    using Kind = HeadlessSoundDevice::Kind;
    mpegVideo = std::make_unique<HeadlessSoundDevice>(Kind::SoundFile, *headless, files, *audioLog,
                                                      mediaIds);
    cdAudio =
        std::make_unique<HeadlessSoundDevice>(Kind::CdAudio, *headless, files, *audioLog, mediaIds);
    aviVideo = std::make_unique<HeadlessMovieDevice>(*headless, files, *audioLog, mediaIds);
    wave = std::make_unique<HeadlessWavePlayer>(*headless, files, *audioLog);
  } else {
    sdl = std::make_unique<SdlPlatform>(args.scale, steadyClock);
    if (!sdl->Init(error)) {
      std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
      return 1;
    }
    platform.clock = &steadyClock;
    platform.dialogs = sdl.get();
    platform.video = sdl.get();
    platform.events = sdl.get();
    platform.pointer = sdl.get();
    mixer = std::make_unique<SdlAudioMixer>();
    platform.audio = mixer.get();
    if (!args.midiPort.empty()) {
      realMidi = std::make_unique<AlsaSeqMidiOut>(args.midiPort);
    } else {
      realMidi = std::make_unique<FluidSynthMidiOut>(*mixer, SoundFontSetting(args, game));
    }
    midiTimer = std::make_unique<SteadyPeriodicTimer>();
    platform.midiOut = realMidi.get();
    platform.midiTimer = midiTimer.get();
    using Kind = MixerSoundDevice::Kind;
    auto mp3 = std::make_unique<MixerSoundDevice>(Kind::SoundFile, files, mixer.get(), steadyClock,
                                                  mediaIds);
    auto cd = std::make_unique<MixerSoundDevice>(Kind::CdAudio, files, mixer.get(), steadyClock,
                                                 mediaIds);
    auto movie =
        std::make_unique<FfmpegMovieDevice>(files, *sdl, mixer.get(), steadyClock, mediaIds);
    auto sounds = std::make_unique<MixerWavePlayer>(files, mixer.get(), steadyClock);
    sdl->AddMainThreadTask(mp3.get());
    sdl->AddMainThreadTask(cd.get());
    sdl->AddMainThreadTask(movie.get());
    sdl->AddMainThreadTask(sounds.get());
    mpegVideo = std::move(mp3);
    cdAudio = std::move(cd);
    aviVideo = std::move(movie);
    wave = std::move(sounds);
    // Headless runs are tests, which may well run side by side.
    platform.instanceLock = &instanceLock;
    if (!args.recordFile.empty()) {
      if (!sdl->RecordTo(args.recordFile, error)) {
        std::fprintf(stderr, "tsumugi: %s\n", error.c_str());
        return 1;
      }
      platform.recorder = sdl.get();
    }
  }
  platform.mpegVideo = mpegVideo.get();
  platform.cdAudio = cdAudio.get();
  platform.aviVideo = aviVideo.get();
  platform.wave = wave.get();

  auto engine = std::make_unique<Engine>(platform);
  engine->gameFolder = ByteString(game.folder.c_str());
  engine->settings.settingsFile = game.settingsFile;
  engine->options.trace = args.trace;
  engine->options.forceStyle = args.forceStyle;
  engine->options.hasUntil = args.hasUntil;
  engine->options.until = args.until;
  engine->debugLogOn = args.logOn;
  if (headless && headless->HasSeed()) {
    engine->options.hasSeed = true;
    engine->options.seed = headless->Seed();
  }

  int status = RunApplication(*engine);

  if (!args.dumpVarsFile.empty()) {
    std::ofstream out(args.dumpVarsFile, std::ios::binary);
    out << DumpVariables(engine->vars);
    if (!out) std::fprintf(stderr, "tsumugi: cannot write %s\n", args.dumpVarsFile.c_str());
  }
  // The players close their devices before the devices go.
  engine.reset();
  if (headless) headless->Finish();
  return status;
}
