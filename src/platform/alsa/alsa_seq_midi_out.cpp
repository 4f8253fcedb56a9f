/*
 * Turns packed MIDI messages into ALSA sequencer events and sends them to one destination port.
 * Open makes the connection through Connect and sets a flag that the sending methods test first.
 * Close clears only that flag, so reopening reuses the same connection, which lasts until the
 * object is destroyed.
 */
#include "platform/alsa/alsa_seq_midi_out.h"

#include <alsa/asoundlib.h>

#include <cstdio>

namespace tsumugi {

struct AlsaSeqMidiOut::Impl {
  std::string port;
  snd_seq_t* seq = nullptr;
  int ownPort = -1;
  bool failed = false;
  bool open = false;

  bool Connect() {
    if (seq != nullptr) return true;
    if (failed) return false;
    // Set ahead of the attempt so that both error returns leave it set: after one failure later
    // calls return false at once, without a second message. Only success clears it.
    failed = true;
    if (snd_seq_open(&seq, "default", SND_SEQ_OPEN_OUTPUT, 0) < 0) {
      seq = nullptr;
      std::fprintf(stderr, "tsumugi: no ALSA sequencer, MIDI music is silent\n");
      return false;
    }
    snd_seq_set_client_name(seq, "tsumugi");
    ownPort = snd_seq_create_simple_port(
        seq, "tsumugi music", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
        SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    snd_seq_addr_t dest;
    if (ownPort < 0 || snd_seq_parse_address(seq, &dest, port.c_str()) < 0 ||
        snd_seq_connect_to(seq, ownPort, dest.client, dest.port) < 0) {
      std::fprintf(stderr, "tsumugi: cannot connect to the MIDI port %s, MIDI music is silent\n",
                   port.c_str());
      snd_seq_close(seq);
      // The null keeps the destructor from closing the handle a second time.
      seq = nullptr;
      return false;
    }
    failed = false;
    return true;
  }

  // Addresses the event to the subscribers of our own port, which is how it reaches the
  // destination joined in Connect, and bypasses the queue so that it goes out at once. Needs a
  // connected seq.
  bool Send(snd_seq_event_t& ev) {
    snd_seq_ev_set_source(&ev, ownPort);
    snd_seq_ev_set_subs(&ev);
    snd_seq_ev_set_direct(&ev);
    return snd_seq_event_output_direct(seq, &ev) >= 0;
  }

  void Controller(int channel, int number, int value) {
    snd_seq_event_t ev;
    snd_seq_ev_clear(&ev);
    snd_seq_ev_set_controller(&ev, channel, number, value);
    Send(ev);
  }

  ~Impl() {
    if (seq != nullptr) snd_seq_close(seq);
  }
};

AlsaSeqMidiOut::AlsaSeqMidiOut(std::string port) : impl_(std::make_unique<Impl>()) {
  impl_->port = std::move(port);
}

AlsaSeqMidiOut::~AlsaSeqMidiOut() = default;

bool AlsaSeqMidiOut::Open(int32_t) {
  impl_->open = impl_->Connect();
  return impl_->open;
}

void AlsaSeqMidiOut::Reset() {
  if (!impl_->open) return;
  for (int channel = 0; channel < 16; ++channel) {
    impl_->Controller(channel, 64, 0);   // sustain off
    impl_->Controller(channel, 123, 0);  // all notes off
  }
}

void AlsaSeqMidiOut::Close() { impl_->open = false; }

// Unpacks the status and two 7-bit data bytes: 0x007F3C90 is note on, channel 0, note 60, velocity
// 127.
bool AlsaSeqMidiOut::ShortMessage(uint32_t message) {
  if (!impl_->open) return false;
  int status = message & 0xFF;
  int channel = status & 0x0F;
  int data1 = (message >> 8) & 0x7F;
  int data2 = (message >> 16) & 0x7F;
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  switch (status & 0xF0) {
    case 0x80:
      snd_seq_ev_set_noteoff(&ev, channel, data1, data2);
      break;
    case 0x90:
      snd_seq_ev_set_noteon(&ev, channel, data1, data2);
      break;
    case 0xA0:
      snd_seq_ev_set_keypress(&ev, channel, data1, data2);
      break;
    case 0xB0:
      snd_seq_ev_set_controller(&ev, channel, data1, data2);
      break;
    case 0xC0:
      snd_seq_ev_set_pgmchange(&ev, channel, data1);
      break;
    case 0xD0:
      snd_seq_ev_set_chanpress(&ev, channel, data1);
      break;
    case 0xE0:
      // The two 7-bit halves form 0 to 16383, low half first, while ALSA wants the bend centred on
      // zero: data bytes 0 and 64 give 8192 - 8192 = 0.
      snd_seq_ev_set_pitchbend(&ev, channel, (data1 | data2 << 7) - 8192);
      break;
    default:
      return true;  // system messages are not passed on
  }
  return impl_->Send(ev);
}

bool AlsaSeqMidiOut::LongMessage(const uint8_t* data, size_t size) {
  if (!impl_->open) return false;
  snd_seq_event_t ev;
  snd_seq_ev_clear(&ev);
  // The event points at the caller's bytes, so they must stay valid until Send returns.
  snd_seq_ev_set_sysex(&ev, static_cast<unsigned int>(size), const_cast<uint8_t*>(data));
  return impl_->Send(ev);
}

}  // namespace tsumugi
