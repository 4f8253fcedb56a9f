#include "platform/fluidsynth/fluid_synth_midi_out.h"

#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdio>

namespace tsumugi {

namespace {

constexpr const char* kSystemSoundFonts[] = {
    "/usr/share/sounds/sf2/FluidR3_GM.sf2",
    "/usr/share/sounds/sf2/TimGM6mb.sf2",
    "/usr/share/sounds/sf2/default-GM.sf2",
};

// As loud as the MP3, CD and wave sounds of a game (docs/loudness.md has the figures), with room
// for a few voices before the mix saturates.
constexpr double kGain = 1.7;

bool IsFile(const std::string& path) {
  struct stat st;
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

struct FluidSynthMidiOut::Impl : AudioSource {
  AudioMixer& mixer;
  std::string chosen;
  fluid_settings_t* settings = nullptr;
  fluid_synth_t* synth = nullptr;
  int32_t rate = 0;
  bool failed = false;  // tried once and could not: stay silent without retrying
  bool attached = false;
  bool open = false;

  Impl(AudioMixer& m, std::string c) : mixer(m), chosen(std::move(c)) {}

  // The rate is zero until Create has taken it from the mixer, so the format means something only
  // from then on.
  AudioFormat Format() const override { return {rate, 2, SampleType::Float32}; }
  size_t Read(void* out, size_t frames) override {
    // Never called before the synthesizer exists: the source is added after it is made.
    float* samples = static_cast<float*>(out);
    // Left and right share one buffer: left starts at sample 0, right at sample 1, and both step
    // by 2, which interleaves them.
    fluid_synth_write_float(synth, static_cast<int>(frames), samples, 0, 2, samples, 1, 2);
    return frames;
  }

  bool Create() {
    if (synth != nullptr) return true;
    if (failed) return false;
    // Set before the attempt so that the early returns below leave it set, and a later Open
    // neither searches again nor repeats the messages.
    failed = true;
    std::string path = FindSoundFont(chosen);
    if (!chosen.empty() && path != chosen) {
      std::fprintf(stderr, "tsumugi: SoundFont %s not found\n", chosen.c_str());
    }
    if (path.empty()) {
      std::fprintf(stderr,
                   "tsumugi: no General MIDI SoundFont found, MIDI music is silent "
                   "(install timgm6mb-soundfont or fluid-soundfont-gm, or give --soundfont)\n");
      return false;
    }
    if (!mixer.Open()) return false;
    // The synthesizer is built at this rate, so the mixer has to be open before the settings are
    // made.
    rate = mixer.DeviceRate();
    // Its own chatter (missing presets of GS banks and the like) is not ours to show.
    fluid_set_log_function(FLUID_WARN, nullptr, nullptr);
    fluid_set_log_function(FLUID_INFO, nullptr, nullptr);
    fluid_set_log_function(FLUID_DBG, nullptr, nullptr);
    settings = new_fluid_settings();
    if (settings == nullptr) return false;
    fluid_settings_setnum(settings, "synth.sample-rate", rate);
    fluid_settings_setnum(settings, "synth.gain", kGain);
    synth = new_fluid_synth(settings);
    if (synth == nullptr) return false;
    // The 1 makes the channels take their presets from the newly loaded SoundFont.
    if (fluid_synth_sfload(synth, path.c_str(), 1) == FLUID_FAILED) {
      std::fprintf(stderr, "tsumugi: cannot load the SoundFont %s\n", path.c_str());
      delete_fluid_synth(synth);
      synth = nullptr;
      return false;
    }
    attached = mixer.AddSource(this);
    failed = !attached;
    return attached;
  }

  ~Impl() override {
    // The source leaves the mixer first because Read uses the synthesizer, and the synthesizer
    // goes before the settings it was made from.
    if (attached) mixer.RemoveSource(this);
    if (synth != nullptr) delete_fluid_synth(synth);
    if (settings != nullptr) delete_fluid_settings(settings);
  }
};

FluidSynthMidiOut::FluidSynthMidiOut(AudioMixer& mixer, std::string soundFont)
    : impl_(std::make_unique<Impl>(mixer, std::move(soundFont))) {}

FluidSynthMidiOut::~FluidSynthMidiOut() = default;

std::string FluidSynthMidiOut::FindSoundFont(const std::string& chosen) {
  if (IsFile(chosen)) return chosen;
  for (const char* path : kSystemSoundFonts) {
    if (IsFile(path)) return path;
  }
  return "";
}

bool FluidSynthMidiOut::Open(int32_t) {
  impl_->open = impl_->Create();
  return impl_->open;
}

void FluidSynthMidiOut::Reset() {
  // Channel -1 means all channels.
  if (impl_->synth != nullptr) fluid_synth_all_notes_off(impl_->synth, -1);
}

void FluidSynthMidiOut::Close() {
  // The next Open starts from General MIDI defaults, as a freshly opened device would.
  if (impl_->synth != nullptr) fluid_synth_system_reset(impl_->synth);
  impl_->open = false;
}

bool FluidSynthMidiOut::ShortMessage(uint32_t message) {
  if (!impl_->open) return false;
  fluid_synth_t* synth = impl_->synth;
  // The bytes are packed low first: 0x00643C90 is status 0x90 on channel 0 with key 60 and
  // velocity 100.
  int status = message & 0xFF;
  int channel = status & 0x0F;
  int data1 = (message >> 8) & 0x7F;
  int data2 = (message >> 16) & 0x7F;
  switch (status & 0xF0) {
    case 0x80:
      fluid_synth_noteoff(synth, channel, data1);
      break;
    case 0x90:
      fluid_synth_noteon(synth, channel, data1, data2);
      break;
    case 0xA0:
      fluid_synth_key_pressure(synth, channel, data1, data2);
      break;
    case 0xB0:
      fluid_synth_cc(synth, channel, data1, data2);
      break;
    case 0xC0:
      fluid_synth_program_change(synth, channel, data1);
      break;
    case 0xD0:
      fluid_synth_channel_pressure(synth, channel, data1);
      break;
    case 0xE0:
      // Two 7-bit halves make a 14-bit value, low half first: 0 and 0x40 give 8192, the centre
      // position.
      fluid_synth_pitch_bend(synth, channel, data1 | data2 << 7);
      break;
    default:
      break;  // system messages mean nothing to a synthesizer
  }
  return true;
}

bool FluidSynthMidiOut::LongMessage(const uint8_t* data, size_t size) {
  if (!impl_->open) return false;
  // Data that is too short or does not start with F0 is dropped, yet reported as accepted.
  if (size < 2 || data[0] != 0xF0) return true;
  // FluidSynth takes the body without the F0 and F7 framing.
  size_t length = size - 1;
  // The closing F7 may be absent. For F0 7E 7F 09 01 F7 the size is 6 and the body handed on is 4
  // bytes.
  if (data[size - 1] == 0xF7) --length;
  fluid_synth_sysex(impl_->synth, reinterpret_cast<const char*>(data + 1), static_cast<int>(length),
                    nullptr, nullptr, nullptr, 0);
  return true;
}

}  // namespace tsumugi
