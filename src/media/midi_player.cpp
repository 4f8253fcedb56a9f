#include "media/midi_player.h"

namespace tsumugi {

namespace {

constexpr uint8_t kSysex = 0xF0;
constexpr uint8_t kMeta = 0xFF;
constexpr uint8_t kMetaTempo = 0x51;
constexpr uint8_t kNoteOn = 0x90;
constexpr uint8_t kControlChange = 0xB0;
constexpr uint8_t kProgramChange = 0xC0;

constexpr uint8_t kBankSelect = 0;
constexpr uint8_t kVolume = 7;
constexpr uint8_t kPan = 10;
constexpr uint8_t kReverb = 91;
constexpr uint8_t kChorus = 93;

uint32_t Pack(uint8_t status, uint8_t data1, uint8_t data2) {
  return uint32_t{status} | uint32_t{data1} << 8 | uint32_t{data2} << 16;
}

}  // namespace

MidiPlayer::MidiPlayer(MidiOut& out, PeriodicTimer& timer, Clock& clock)
    : MidiTimer(timer), port_(out), clock_(clock) {}

MidiPlayer::~MidiPlayer() {
  Stop();
  port_.Close();
}

bool MidiPlayer::Load(const uint8_t* data, size_t size) {
  Stop();
  std::lock_guard<std::mutex> lock(mutex_);
  if (size == 0) {
    lastLoadError_ = MidiFileError::Empty;
    return false;
  }
  lastLoadError_ = sequence_.Build(data, size);
  loaded_ = lastLoadError_ == MidiFileError::None;
  if (!loaded_) return false;
  ResetChannels();
  return true;
}

bool MidiPlayer::Play() {
  if (!loaded_) return false;
  Stop();
  std::lock_guard<std::mutex> lock(mutex_);
  ResetPlayback();
  // A device that does not open leaves the port closed: the song then runs silently.
  port_.Open(kMidiMapper);
  active_ = true;
  // No channel set-up on a first start: the song's own messages do it.
  RestartClock();
  return true;
}

bool MidiPlayer::Stop() {
  uint32_t timer;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    timer = Detach();
    EndPlayback();
  }
  Release(timer);
  return true;
}

void MidiPlayer::SetLoop(bool loop) {
  std::lock_guard<std::mutex> lock(mutex_);
  loop_ = loop;
}

bool MidiPlayer::loop() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return loop_;
}

bool MidiPlayer::isPlaying() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return active_;
}

void MidiPlayer::ResetChannels() {
  for (MidiChannelState& channel : channels_) channel = MidiChannelState{};
}

void MidiPlayer::ResetPlayback() {
  ResetChannels();
  tempo_ = kDefaultTempo;
  tickScale_ = uint64_t{sequence_.division()} * 1000;
  processedTicks_ = 0;
  sequence_.tickPosition = 0;
  sequence_.index = 0;
  waitTicks_ = 0;
  leadInBase_ = clock_.Now() + kLeadInMs;
  leadInPending_ = true;
}

void MidiPlayer::RestartClock() {
  startTime_ = clock_.Now();
  elapsed_ = 0;
  processedTicks_ = 0;
  if (!seeking_) Start(1);
}

void MidiPlayer::OnTimer() {
  uint32_t now = clock_.Now();
  if (leadInPending_) {
    // The base lies 50 ms after the reset, so this holds the music for 100 ms in all.
    if (static_cast<int32_t>(now - leadInBase_) < static_cast<int32_t>(kLeadInMs)) return;
    startTime_ = now;
    leadInPending_ = false;
  }
  elapsed_ = now - startTime_;
  RunTick();
}

void MidiPlayer::RunTick() {
  if (sequence_.index < sequence_.eventCount()) {
    // Time comes from the clock, not from counting calls, so a late call catches up: up to 100
    // ticks per call, dropping note-ons while 100 or more ticks behind.
    for (uint32_t i = 0; i < kMaxTicksPerCall; ++i) {
      uint64_t target = uint64_t{elapsed_} * tickScale_ / tempo_;
      if (processedTicks_ > target) break;
      late_ = processedTicks_ + kMaxTicksPerCall <= target;
      ProcessEvents();
      ++processedTicks_;
    }
  } else if (!loop_) {
    Finish();
  } else {
    LoopRestart();
  }
}

void MidiPlayer::ProcessEvents() {
  if (waitTicks_ == 0) {
    // The entry at the index is due now, whatever its own delta says.
    while (sequence_.index < sequence_.eventCount()) {
      HandleEntry();
      waitTicks_ = sequence_.events()[sequence_.index].delta;
      if (waitTicks_ != 0) break;
    }
  }
  --waitTicks_;
}

void MidiPlayer::HandleEntry() {
  const MidiEvent* events = sequence_.events();
  auto step = [&] { sequence_.tickPosition += events[sequence_.index++].delta; };
  const MidiEvent& entry = events[sequence_.index];
  if (entry.status == kSysex) {
    size_t i = entry.data1 | size_t{entry.data2} << 8;
    if (i < sequence_.sysexCount())
      port_.LongMessage(sequence_.SysexData(i), sequence_.SysexSize(i));
  } else if (entry.status == kMeta) {
    if (entry.data1 == kMetaTempo && sequence_.index + 2 < sequence_.eventCount()) {
      const MidiEvent& low = events[sequence_.index + 1];
      const MidiEvent& high = events[sequence_.index + 2];
      uint32_t tempo = uint32_t{low.data1} | uint32_t{low.data2} << 8 | uint32_t{high.data1} << 16 |
                       uint32_t{high.data2} << 24;
      // A tempo event without data would stop time altogether: read it as the default.
      tempo_ = tempo != 0 ? tempo : kDefaultTempo;
      step();
      step();
      RestartClock();
    }
  } else if (entry.status >= 0x80) {
    uint8_t kind = entry.status & 0xF0;
    if (kind != 0xF0) {
      MidiChannelState& channel = channels_[entry.status & 0x0F];
      if (kind == kProgramChange) {
        channel.program = entry.data1;
      } else if (kind == kControlChange) {
        switch (entry.data1) {
          case kBankSelect:
            channel.bank = entry.data2;
            break;
          case kVolume:
            channel.volume = entry.data2;
            break;
          case kPan:
            channel.pan = entry.data2;
            break;
          case kReverb:
            channel.reverb = entry.data2;
            break;
          case kChorus:
            channel.chorus = entry.data2;
            break;
          default:
            break;
        }
      }
    }
    if (!seeking_ && !(late_ && kind == kNoteOn)) {
      port_.ShortMessage(Pack(entry.status, entry.data1, entry.data2));
    }
  }
  step();
}

void MidiPlayer::LoopRestart() {
  Kill();
  ResetPlayback();
  size_t loopPoint = sequence_.loopPoint();
  if (loopPoint != 0) {
    // Replay up to the marker without sound, so that programs, controllers, tempo and system
    // exclusive settings are as the skipped part left them; the marker's entry is due at once.
    seeking_ = true;
    while (sequence_.index < loopPoint && sequence_.index < sequence_.eventCount()) HandleEntry();
    waitTicks_ = 0;
    seeking_ = false;
  }
  Resume();
}

void MidiPlayer::Resume() {
  port_.Open(kMidiMapper);
  SendChannelSetUp();
  startTime_ = clock_.Now();
  RestartClock();
}

void MidiPlayer::Finish() {
  // The end of a song without loop, in the tick: what Stop does, without waiting for the tick
  // it is part of.
  Kill();
  EndPlayback();
}

void MidiPlayer::EndPlayback() {
  if (!active_) return;
  active_ = false;
  Silence();
  port_.Close();
}

void MidiPlayer::SendChannelSetUp() {
  for (uint8_t ch = 0; ch < 16; ++ch) {
    port_.ShortMessage(Pack(kProgramChange | ch, channels_[ch].program, 0));
  }
  auto controller = [&](uint8_t number, uint8_t MidiChannelState::*field) {
    for (uint8_t ch = 0; ch < 16; ++ch) {
      port_.ShortMessage(Pack(kControlChange | ch, number, channels_[ch].*field));
    }
  };
  controller(kBankSelect, &MidiChannelState::bank);
  controller(kPan, &MidiChannelState::pan);
  controller(kReverb, &MidiChannelState::reverb);
  controller(kChorus, &MidiChannelState::chorus);
  controller(kVolume, &MidiChannelState::volume);
}

void MidiPlayer::Silence() {
  for (uint8_t ch = 0; ch < 16; ++ch) port_.ShortMessage(Pack(kControlChange | ch, kVolume, 0));
}

}  // namespace tsumugi
