#include "platform/web/web_midi_out.h"

#include <emscripten.h>

namespace tsumugi {

namespace {

EM_JS(int, JsMidiOpen, (), { return Module.audio && Module.audio.midiOpen() ? 1 : 0; });
EM_JS(void, JsMidiReset, (), { Module.audio.midiReset(); });
EM_JS(void, JsMidiClose, (), { Module.audio.midiClose(); });
EM_JS(void, JsMidiShort, (int status, int data1, int data2),
      { Module.audio.midiShort(status, data1, data2); });
EM_JS(void, JsMidiSysEx, (const uint8_t* body, int size),
      { Module.audio.midiSysEx(HEAPU8.slice(body, body + size)); });

}  // namespace

bool WebMidiOut::Open(int32_t) {
  open_ = JsMidiOpen() != 0;
  return open_;
}

void WebMidiOut::Reset() {
  if (open_) JsMidiReset();
}

void WebMidiOut::Close() {
  // The next Open starts from General MIDI defaults, as a freshly opened device would.
  if (open_) JsMidiClose();
  open_ = false;
}

bool WebMidiOut::ShortMessage(uint32_t message) {
  if (!open_) return false;
  const int status = message & 0xFF;
  // System messages mean nothing to a synthesizer.
  if (status < 0x80 || status >= 0xF0) return true;
  JsMidiShort(status, (message >> 8) & 0x7F, (message >> 16) & 0x7F);
  return true;
}

bool WebMidiOut::LongMessage(const uint8_t* data, size_t size) {
  if (!open_) return false;
  if (size < 2 || data[0] != 0xF0) return true;
  // The synthesizer takes the body without the F0 and F7 framing.
  size_t length = size - 1;
  if (data[size - 1] == 0xF7) --length;
  JsMidiSysEx(data + 1, static_cast<int>(length));
  return true;
}

}  // namespace tsumugi
