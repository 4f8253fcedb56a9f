/*
 * Wires the engine's parts together and answers what they ask back. The engine passes itself to
 * the variable store and the evaluator, which reach the system variables and the script error box
 * through it. Those values are computed on request from the program, the subroutine stack, the
 * text window and the pointer, with zero or empty results where there is no subroutine or pointer.
 * Script errors go to a dialog, internal failures to the log.
 */
#include "commands/engine.h"

#include <cstdio>

#include "base/integer_arithmetic.h"
#include "base/sjis.h"

namespace tsumugi {

// The store, the evaluator and the players' log callback hold this object's address, so it must
// stay where it was built.
Engine::Engine(const Platform& p) : platform(p) {
  vars.SetSystemSource(this);
  interp.evaluator.Connect(&vars, this);
  gfx.imageCache = std::make_unique<ImageCache>(*p.clock);
  // MIDI needs both the output and the timer; without either, media.midi stays null and its users
  // must check for it.
  if (p.midiOut && p.midiTimer) {
    media.midi = std::make_unique<MidiPlayer>(*p.midiOut, *p.midiTimer, *p.clock);
  }
  MediaLog log = [this](const char* text) { DebugLog(text); };
  media.mp3 = std::make_unique<Mp3Player>(p.mpegVideo, log);
  media.cd = std::make_unique<CdPlayer>(p.cdAudio, log);
  media.movie = std::make_unique<MoviePlayer>(p.aviVideo, log);
  text.window.SetFontRasterizer(platform.fonts);
  text.printWindow.SetFontRasterizer(platform.fonts);
}

// Only shows the box; whether the program goes on is up to the caller.
void Engine::ReportScriptError(const char* message) {
  ByteString box("FILE : ");
  box.Append(program.CurrentFileKey());
  box.Append("\nLINE : ");
  box.AppendInt(program.CurrentLineNumber());
  box.Append("\n\n");
  box.Append(message);
  platform.dialogs->ShowScriptError(box, program.CurrentFileKey(), program.CurrentLineNumber(),
                                    ByteString(message));
}

namespace {
// "MM/DD/YY HH:MM:SS", the local time stamp of every log line.
void FormatStamp(const LocalTime& t, char* out, size_t size) {
  // The remainders keep each field to two digits, so the year 2024 is written as 24.
  std::snprintf(out, size, "%02d/%02d/%02d %02d:%02d:%02d", t.month % 100, t.day % 100,
                t.year % 100, t.hour % 100, t.minute % 100, t.second % 100);
}
// " SDK 内部エラー : " in Shift-JIS.
constexpr const char* kInternalError = " SDK \x93\xe0\x95\x94\x83\x47\x83\x89\x81\x5b : ";
}  // namespace

void Engine::DebugLog(const char* text) {
  if (!debugLogOn || !platform.log) return;
  char stamp[32];
  FormatStamp(platform.clock->GetLocalTime(), stamp, sizeof stamp);
  ByteString line(stamp);
  line.Append(kInternalError);
  line.Append(text);
  // The line is formatted into 256 bytes: a longer one is cut, never inside a character.
  constexpr size_t kMaxText = 254;
  if (line.size() > kMaxText) {
    size_t end = 0;
    while (end < line.size()) {
      // A character that would pass the limit is dropped whole: a two-byte one starting at offset
      // 253 would end at 255, so the cut is at 253. A lead byte with nothing after it counts as
      // one byte.
      size_t next = end + (IsLeadByte(line[end]) && end + 1 < line.size() ? 2 : 1);
      if (next > kMaxText) break;
      end = next;
    }
    line.Truncate(end);
  }
  line.Append("\n");
  platform.log->Write(line);
}

void Engine::Notify(const std::string& line) {
  if (platform.notices) platform.notices->Write(line);
}

void Engine::DebugLogValue(int32_t value) {
  // The longest value, -2147483648, takes 11 characters and the terminator.
  char text[16];
  std::snprintf(text, sizeof text, "%d", value);
  DebugLog(text);
}

void Engine::CloseMainWindow(bool destroyNow) {
  if (destroyNow) {
    if (app.windowAlive) {
      // Cleared before the window is destroyed, so a second call does not destroy it again; Quit
      // is posted either way.
      app.windowAlive = false;
      platform.video->DestroyWindow();
    }
    queue.Post(MessageId::Quit);
  } else {
    queue.Post(MessageId::Close);
  }
}

int32_t Engine::CurLine() { return program.CurrentLineNumber(); }

int32_t Engine::LastLine() {
  return interp.subroutines.Empty() ? 0 : interp.subroutines.Top().line;
}

int32_t Engine::CursorX() {
  int32_t x = 0, y = 0;
  if (platform.pointer) platform.pointer->GetPosition(x, y);
  return x;
}

int32_t Engine::CursorY() {
  int32_t x = 0, y = 0;
  if (platform.pointer) platform.pointer->GetPosition(x, y);
  return y;
}

ByteString Engine::CurFile() { return program.CurrentFileKey(); }

ByteString Engine::LastFile() {
  return interp.subroutines.Empty() ? ByteString() : interp.subroutines.Top().file;
}

int32_t Engine::CurTextX() { return WrapAdd(text.window.WindowX(), text.window.PenX()); }
int32_t Engine::CurTextY() { return WrapAdd(text.window.WindowY(), text.window.PenY()); }
int32_t Engine::LastTextX() { return WrapAdd(text.window.WindowX(), text.window.LastX()); }
int32_t Engine::LastTextY() { return WrapAdd(text.window.WindowY(), text.window.LastY()); }
int32_t Engine::CurTextLine() { return text.window.LineIndex() + 1; }

ByteString Engine::CurText() {
  // Written so that, shown again as a text line, it gives back the same window lines.
  ByteString out;
  const int32_t n = text.window.LineIndex();
  LineRecord line;
  for (int32_t i = 0; i <= n; ++i) {
    text.window.GetLine(i, line);
    const char* p = line.text.c_str();
    const char* end = p + line.text.size();
    while (p < end) {
      // Two-byte characters are copied whole, since the second byte may equal a backslash and must
      // not be doubled.
      if (IsLeadByte(*p) && p + 1 < end) {
        out.Append(p, 2);
        p += 2;
        continue;
      }
      if (*p == '\\') out.AppendByte('\\');
      out.AppendByte(static_cast<uint8_t>(*p++));
    }
    // Separates lines without ending the last one: the lines a\b and c give a\\b\Nc.
    if (i < n) out.Append("\\N");
  }
  return out;
}

}  // namespace tsumugi
