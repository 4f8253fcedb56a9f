// The services the engine asks of the machine, one small interface each. The engine above this
// folder speaks only these: Shift-JIS texts, "\"-separated Windows paths relative to the game
// folder, and a 32-bit millisecond clock. main.cpp picks the backend (sdl/ or headless/; web/ in
// the browser build).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/byte_buffer.h"
#include "base/byte_string.h"
#include "base/rect.h"
#include "platform/font_rasterizer.h"
#include "platform/read_stream.h"

namespace tsumugi {

class MessageQueue;
class MidiOut;
class PeriodicTimer;
class AudioMixer;
class ImageCodecs;
class PluginLoader;
class MediaDevice;
class CdAudioDevice;
class MovieDevice;
class WavePlayer;
struct CursorImage;
class CursorPngDecoder;
class VolumeControl;

struct LocalTime {
  int32_t year = 0, month = 0, day = 0, weekday = 0;  // weekday: 0 Sunday
  int32_t hour = 0, minute = 0, second = 0, millisecond = 0;
};

// timeGetTime, Sleep and GetLocalTime. The headless clock is virtual: it starts at 0, Sleep
// advances it, and its local time is a fixed date plus the virtual milliseconds.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual uint32_t Now() = 0;
  virtual void Sleep(uint32_t ms) = 0;
  virtual LocalTime GetLocalTime() = 0;
};

enum class PathKind { Missing = 0, File = 1, Folder = 2 };

struct FolderEntry {
  ByteString name;  // Shift-JIS, as the engine sees it
  bool isFolder = false;
  uint64_t size = 0;  // of a file, where the listing tells it; 0 otherwise
};

// What tells two files or folders apart however they are reached (on POSIX, device and inode).
struct FileIdentity {
  uint64_t device = 0;
  uint64_t inode = 0;
  bool operator<(const FileIdentity& o) const {
    return device != o.device ? device < o.device : inode < o.inode;
  }
};

// Files and folders under Windows path rules: "\" separates, each component is matched ignoring
// ASCII case, relative paths start at the working directory. Names cross the edge as CP932.
class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual PathKind Classify(const ByteString& path) = 0;
  // Reads the whole file; false if it cannot be opened or read.
  virtual bool ReadFile(const ByteString& path, ByteBuffer& out) = 0;
  // The entries of a folder in the order the system lists them, without "." and "..".
  virtual bool ListFolder(const ByteString& path, std::vector<FolderEntry>& out) = 0;
  virtual bool SetWorkingDirectory(const ByteString& path) = 0;
  // Writes the file so that it is either the old or the new content after any crash.
  virtual bool WriteFileAtomically(const ByteString& path, const uint8_t* data, size_t size) = 0;
  // ReadFile for a file of at most `maxSize` bytes: a larger one is refused before it is read.
  virtual bool ReadFileUpTo(const ByteString& path, size_t maxSize, ByteBuffer& out) {
    if (!ReadFile(path, out)) return false;
    if (out.size() <= maxSize) return true;
    out.Free();
    return false;
  }
  // Whether `path` is refused for leaving the folder these files are confined to; asking says
  // nothing in the log.
  virtual bool IsRefused(const ByteString& path) {
    (void)path;
    return false;
  }
  // The identity of the file or folder at `path`; false when it has none (or is missing).
  virtual bool Identify(const ByteString& path, FileIdentity& out) {
    (void)path;
    (void)out;
    return false;
  }
  // The file for reading in pieces (media files); null if it cannot be opened. Without a
  // streaming implementation the whole file is read into memory.
  virtual std::unique_ptr<ReadStream> OpenForReading(const ByteString& path) {
    ByteBuffer bytes;
    if (!ReadFile(path, bytes)) return nullptr;
    return std::make_unique<MemoryReadStream>(std::move(bytes));
  }
};

// MessageBoxA. Texts are Shift-JIS; an empty caption means the system's default one.
class Dialogs {
 public:
  virtual ~Dialogs() = default;
  virtual void ShowMessage(const ByteString& text, const ByteString& caption) = 0;
  virtual bool AskYesNo(const ByteString& text, const ByteString& caption) = 0;
  // The script error box. Both backends also print its one-line form on stderr:
  // "script error: FILE <key> LINE <n>: <message>".
  virtual void ShowScriptError(const ByteString& boxText, const ByteString& fileKey, int32_t line,
                               const ByteString& message) = 0;
};

// English lines for the person at the terminal: start-up failures and warnings that the game's
// own messages do not give. UTF-8, one line each, given without the line feed.
class Notices {
 public:
  virtual ~Notices() = default;
  virtual void Write(const std::string& line) = 0;
};

// OutputDebugStringA.
class LogSink {
 public:
  virtual ~LogSink() = default;
  virtual void Write(const ByteString& line) = 0;
};

// A read-only view of 16-bit RGB555 pixels, top row first.
struct PixelView {
  const uint16_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t pitch = 0;  // in pixels
};

enum class FullScreenResult { Done, NeedsRestart, BadMode, Failed };

// The window: a 640 x 480 client area that shows what Present copies into it.
class Video {
 public:
  virtual ~Video() = default;
  virtual bool CreateWindow(const ByteString& title, int32_t width, int32_t height) = 0;
  virtual void DestroyWindow() = 0;
  virtual bool HasWindow() const = 0;
  virtual bool SetTitle(const ByteString& title) = 0;
  virtual void Present(const PixelView& image, const Rect& rect) = 0;
  virtual FullScreenResult SetFullScreen(bool on) = 0;
  // ShowWindow(SW_SHOWNORMAL) and SetForegroundWindow: a second copy asked for the window.
  virtual void Raise() {}
};

// The main loop's wait: feeds input into the queue and hands it to `dispatch` until the clock
// reaches `deadline`. `dispatch` returns false to end the wait at once (it took the quit
// message, or input cut a sleep through idle ticks short). The real backend waits for events
// until the last two milliseconds, then sleeps to the deadline itself; the headless one moves
// its virtual clock to the deadline, stopping early at each scripted event. Returns false when
// `dispatch` did.
class EventPump {
 public:
  enum class Result { Reached, Pending, Stopped };
  virtual ~EventPump() = default;
  virtual bool PumpUntil(uint32_t deadline, MessageQueue& queue,
                         const std::function<bool()>& dispatch) = 0;
  // True when the pump sleeps on the machine's clock and wakes at once for input: the main
  // loop may then sleep through the ticks of a click wait that change nothing. A virtual clock
  // keeps every tick, so that its runs stay exact.
  virtual bool WakesForInput() const { return false; }
  // The same wait for a host that must not block (a browser between its animation frames):
  // Pending hands control back before the deadline, and the main loop asks again later with
  // the same deadline. The blocking backends simply wait.
  virtual Result Pump(uint32_t deadline, MessageQueue& queue,
                      const std::function<bool()>& dispatch) {
    return PumpUntil(deadline, queue, dispatch) ? Result::Reached : Result::Stopped;
  }
};

// GetCursorPos/ScreenToClient and SetCursorPos, in client coordinates of the 640 x 480 image
// whatever the window's scale; SetCapture, ShowCursor and the window's cursor.
class Pointer {
 public:
  virtual ~Pointer() = default;
  virtual void GetPosition(int32_t& x, int32_t& y) = 0;
  virtual void SetPosition(int32_t x, int32_t y) = 0;
  // While captured, a button released outside the window still reaches it.
  virtual void Capture(bool) {}
  // ShowCursor(TRUE/FALSE): the pointer is visible while the display counter is 0 or more.
  virtual void ShowCursor(bool) {}
  // The window's cursor; nullptr is the standard arrow. False when the system refuses it.
  virtual bool SetCursorImage(const CursorImage*) { return true; }
};

// The single-instance check: one copy per game folder. A second copy asks the first to come to
// the front, which it does only if its title still reads as the caption the second one asked for.
class InstanceLock {
 public:
  virtual ~InstanceLock() = default;
  // True when no other copy holds the game folder (a host path).
  virtual bool Acquire(const ByteString& gameFolder) = 0;
  virtual void Release() = 0;
  // The second copy's request, with its caption (Shift-JIS).
  virtual void AskFirstCopyToShow(const ByteString& caption) = 0;
  // The first copy: takes one waiting request without blocking; false when there is none.
  virtual bool TakeShowRequest(ByteString& caption) = 0;
};

// The player's own files, kept out of the game folder: the data folder (seen lines), the
// settings folder and the pictures folder. Names are UTF-8 and relative to the folder, with "/"
// between a subfolder and the file.
enum class PlayerFolder { Data, Config, Pictures };

class PlayerFiles {
 public:
  virtual ~PlayerFiles() = default;
  virtual bool Read(PlayerFolder folder, const std::string& name, ByteBuffer& out) = 0;
  // Creates the folders on the way; the file is either the old or the new one after a crash.
  virtual bool Write(PlayerFolder folder, const std::string& name, const uint8_t* data,
                     size_t size) = 0;
  // The image as a PNG file.
  virtual bool WritePicture(PlayerFolder folder, const std::string& name,
                            const PixelView& image) = 0;
  // Where the file is (or would be), to tell the player.
  virtual std::string PathOf(PlayerFolder folder, const std::string& name) = 0;
  // The game's name in every player folder ("NAME-HASH": two games of one name stay apart),
  // and the plain name for what the player reads, such as screenshots.
  virtual std::string GameKey() = 0;
  virtual std::string GameName() = 0;
};

// Reading text aloud. The service is looked for at run time; without it nothing is said.
class Speech {
 public:
  virtual ~Speech() = default;
  // Stops what is being said and says `text` (Shift-JIS); false when there is no service (the
  // backend has told the player why, once).
  virtual bool Say(const ByteString& text) = 0;
  virtual void Stop() = 0;
};

// --record: the backend writes the player's input as an --input script. Game time 0 is the
// clock value `origin`; `seed` is the random seed the run uses; `startLines` are the events that
// set up the start the way this run was told to ("start chapter\one:top", "set a=1"), UTF-8.
class SessionRecorder {
 public:
  virtual ~SessionRecorder() = default;
  virtual void Begin(uint32_t origin, uint32_t seed,
                     const std::vector<std::string>& startLines) = 0;
};

// Everything one backend provides. The pointers stay valid for the whole run.
struct Platform {
  Clock* clock = nullptr;
  FileSystem* files = nullptr;
  Dialogs* dialogs = nullptr;
  LogSink* log = nullptr;
  Video* video = nullptr;
  EventPump* events = nullptr;
  Pointer* pointer = nullptr;
  FontRasterizer* fonts = nullptr;
  LogSink* trace = nullptr;                     // --trace output; may be null
  Notices* notices = nullptr;                   // may be null: none shown
  MidiOut* midiOut = nullptr;                   // may be null: no music
  PeriodicTimer* midiTimer = nullptr;           // the 1 ms timer of the MIDI player
  AudioMixer* audio = nullptr;                  // may be null: no sound device
  ImageCodecs* codecs = nullptr;                // PNG, GIF, JPEG; may be null: fewer decoders
  PluginLoader* plugins = nullptr;              // picture plug-ins; may be null: none
  MediaDevice* mpegVideo = nullptr;             // MP3 files; may be null: no MP3
  CdAudioDevice* cdAudio = nullptr;             // may be null: no CD audio
  MovieDevice* aviVideo = nullptr;              // may be null: no movies
  WavePlayer* wave = nullptr;                   // may be null: no wave sounds
  InstanceLock* instanceLock = nullptr;         // null: always the only copy
  SessionRecorder* recorder = nullptr;          // null: no --record
  const CursorPngDecoder* cursorPng = nullptr;  // null: PNG cursor entries are refused
  PlayerFiles* playerFiles = nullptr;           // null: nothing of the player's is kept
  VolumeControl* volume = nullptr;              // null: the volumes change nothing
  Speech* speech = nullptr;                     // null: nothing is read aloud
};

}  // namespace tsumugi
