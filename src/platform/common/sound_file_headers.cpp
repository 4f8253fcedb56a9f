/*
 * Reads a whole sound file into memory, picks a parser by its first bytes and fills in rate,
 * channels and frames without decoding any audio. ReadSoundFileHeaders does the picking and the
 * last check on rate and channels, and ProbeSoundFileHeaders turns the result into milliseconds.
 * Whatever has no RIFF/WAVE, fLaC or OggS mark goes to the MPEG parser, which searches for a first
 * frame. A parser that returns false may already have filled part of the output.
 */
#include "platform/common/sound_file_headers.h"

#include <cstring>
#include <string_view>
#include <vector>

namespace tsumugi {

namespace {

using Bytes = std::vector<uint8_t>;

uint32_t Le16(const uint8_t* p) { return p[0] | p[1] << 8; }
uint32_t Le32(const uint8_t* p) { return Le16(p) | static_cast<uint32_t>(Le16(p + 2)) << 16; }
uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | p[1] << 16 | p[2] << 8 | p[3];
}
// An offset past the end gives false, so callers need no bounds check of their own before testing
// a mark.
bool Tag(const Bytes& b, size_t at, std::string_view tag) {
  return at + tag.size() <= b.size() && std::memcmp(b.data() + at, tag.data(), tag.size()) == 0;
}

bool Wav(const Bytes& b, SoundFileHeaders& out) {
  uint32_t format = 0, blockAlign = 0, factFrames = 0, dataSize = 0;
  bool haveFormat = false, haveData = false, haveFact = false;
  // Chunks may come in whatever order, so the frames are worked out only after the walk.
  for (size_t at = 12; at + 8 <= b.size();) {
    const uint32_t size = Le32(&b[at + 4]);
    const size_t body = at + 8;
    if (Tag(b, at, "fmt ") && body + 16 <= b.size()) {
      format = Le16(&b[body]);
      out.channels = static_cast<int32_t>(Le16(&b[body + 2]));
      out.rate = static_cast<int32_t>(Le32(&b[body + 4]));
      blockAlign = Le16(&b[body + 12]);
      // 0xFFFE is the extensible format: the real format code is in the first two bytes of the
      // GUID, 24 bytes into the chunk.
      if (format == 0xFFFE && size >= 40 && body + 26 <= b.size()) format = Le16(&b[body + 24]);
      haveFormat = true;
    } else if (Tag(b, at, "fact") && body + 4 <= b.size()) {
      factFrames = Le32(&b[body]);
      haveFact = true;
    } else if (Tag(b, at, "data")) {
      // A data chunk that claims more than the file holds is as long as what is there.
      dataSize = static_cast<uint32_t>(std::min<size_t>(size, b.size() - body));
      haveData = true;
    }
    // The size field leaves out the byte that pads an odd chunk: a 5-byte chunk moves on by 8 + 5
    // + 1 = 14.
    at = body + size + (size & 1);
  }
  if (!haveFormat || !haveData || blockAlign == 0) return false;
  // PCM (1) and float (3) have fixed-size frames: 176400 bytes at a block align of 4 are 44100
  // frames. Other formats depend on the fact chunk's count.
  const bool plain = format == 1 || format == 3;
  if (!plain && !haveFact) return false;
  out.frames = plain ? dataSize / blockAlign : factFrames;
  return true;
}

bool Flac(const Bytes& b, SoundFileHeaders& out) {
  // The stream info is the first metadata block: 34 bytes after its 4-byte header.
  if (b.size() < 8 + 34 || (b[4] & 0x7F) != 0) return false;
  const uint8_t* s = &b[8 + 10];
  // The fields are packed across bytes: 0A C4 42 gives a 20-bit rate of 0xAC44 = 44100, then 3
  // bits holding the channels minus one, here 2 channels.
  out.rate = static_cast<int32_t>(s[0] << 12 | s[1] << 4 | s[2] >> 4);
  out.channels = ((s[2] >> 1) & 7) + 1;
  out.frames = static_cast<int64_t>(s[3] & 0x0F) << 32 | Be32(s + 4);
  return true;
}

bool Ogg(const Bytes& b, SoundFileHeaders& out) {
  if (b.size() < 27) return false;
  const size_t segments = b[26];
  // The page header is 27 bytes plus one length byte per segment; the first packet follows it.
  const size_t packet = 27 + segments;
  const uint32_t serial = Le32(&b[14]);
  int64_t skip = 0;
  if (Tag(b, packet, "\x01vorbis") && packet + 16 <= b.size()) {
    out.channels = b[packet + 11];
    out.rate = static_cast<int32_t>(Le32(&b[packet + 12]));
  } else if (Tag(b, packet, "OpusHead") && packet + 12 <= b.size()) {
    out.channels = b[packet + 9];
    // Opus granule positions count at 48 kHz whatever the source's rate was, and include the
    // pre-skip, which is taken off below.
    out.rate = 48000;
    skip = Le16(&b[packet + 10]);
  } else {
    return false;
  }
  // The last page of the stream tells how many frames came before its end.
  for (size_t at = b.size() - 27 + 1; at-- > 0;) {
    if (Tag(b, at, "OggS") && Le32(&b[at + 14]) == serial) {
      const int64_t granule =
          static_cast<int64_t>(Le32(&b[at + 6])) | static_cast<int64_t>(Le32(&b[at + 10])) << 32;
      out.frames = granule > skip ? granule - skip : 0;
      return true;
    }
  }
  return false;
}

struct MpegFrame {
  int32_t rate = 0, channels = 0;
  uint32_t size = 0, samples = 0;
  bool mpeg1 = false;
};

// Reads four bytes, which the caller must have checked are there. Reserved values are refused, and
// so is bitrate index 0, which gives no bitrate to work out a size from.
bool ParseMpegFrame(const uint8_t* p, MpegFrame& f) {
  if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0) return false;
  const int version = (p[1] >> 3) & 3;  // 3: MPEG-1, 2: MPEG-2, 0: MPEG-2.5
  const int layer = 4 - ((p[1] >> 1) & 3);
  const int bitrateIndex = p[2] >> 4, rateIndex = (p[2] >> 2) & 3;
  if (version == 1 || layer == 4 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) {
    return false;
  }
  static const int kBitrates[2][3][15] = {
      {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
       {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
       {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
      {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
       {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}}};
  static const int kRates[3] = {44100, 48000, 32000};
  f.mpeg1 = version == 3;
  // MPEG-2 halves the rate and MPEG-2.5 quarters it: 44100 becomes 22050 or 11025.
  f.rate = kRates[rateIndex] >> (version == 3 ? 0 : version == 2 ? 1 : 2);
  f.channels = (p[3] >> 6) == 3 ? 1 : 2;
  const int bitrate = kBitrates[f.mpeg1 ? 0 : 1][layer - 1][bitrateIndex] * 1000;
  const int padding = (p[2] >> 1) & 1;
  if (layer == 1) {
    f.samples = 384;
    f.size = static_cast<uint32_t>((12 * bitrate / f.rate + padding) * 4);
  } else {
    f.samples = layer == 3 && !f.mpeg1 ? 576 : 1152;
    // MPEG-1 layer III at 128 kbit/s and 44100 Hz: 144 * 128000 / 44100 = 417 bytes, or 418 with
    // padding.
    f.size = static_cast<uint32_t>(f.samples / 8 * bitrate / f.rate + padding);
  }
  return f.size >= 4;
}

bool Mpeg(const Bytes& b, SoundFileHeaders& out) {
  size_t at = 0;
  if (Tag(b, 0, "ID3") && b.size() >= 10) {
    // The tag's size is four 7-bit groups and leaves out its own 10-byte header: 00 00 02 01 is
    // 257, so the search starts at 267.
    at = 10 + (static_cast<size_t>(b[6] & 0x7F) << 21 | (b[7] & 0x7F) << 14 | (b[8] & 0x7F) << 7 |
               (b[9] & 0x7F));
  }
  size_t end = b.size();
  if (end >= 128 && Tag(b, end - 128, "TAG")) end -= 128;
  // The first frame, where the next one follows it: stray sync bytes are not a frame.
  MpegFrame first;
  for (;; ++at) {
    if (at + 4 > end) return false;
    MpegFrame next;
    // A frame so near the end that no further header fits is accepted on its own.
    if (ParseMpegFrame(&b[at], first) &&
        (at + first.size + 4 > end || ParseMpegFrame(&b[at + first.size], next))) {
      break;
    }
  }
  out.rate = first.rate;
  out.channels = first.channels;
  // A Xing or Info tag in the first frame counts the frames after it, and LAME's extension
  // gives the encoder's delay and padding.
  const size_t side =
      first.mpeg1 ? (first.channels == 1 ? 17 : 32) : (first.channels == 1 ? 9 : 17);
  const size_t xing = at + 4 + side;
  if (Tag(b, xing, "Xing") || Tag(b, xing, "Info")) {
    const uint32_t flags = xing + 8 <= end ? Be32(&b[xing + 4]) : 0;
    if (flags & 1) {
      // Each optional field that is present pushes the encoder's part back; with all four it
      // starts 120 bytes after the Xing mark.
      size_t lame =
          xing + 8 + 4 + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
      int64_t frames = static_cast<int64_t>(Be32(&b[xing + 8])) * first.samples;
      if (lame + 24 <= end &&
          (Tag(b, lame, "LAME") || Tag(b, lame, "Lavc") || Tag(b, lame, "Lavf"))) {
        const uint8_t* d = &b[lame + 21];
        // Two 12-bit numbers share three bytes: 24 04 80 is a delay of 576 and a padding of 1152.
        const int64_t delay = d[0] << 4 | d[1] >> 4, padding = (d[1] & 0x0F) << 8 | d[2];
        frames -= delay + padding;
      }
      out.frames = frames > 0 ? frames : 0;
      return true;
    }
    // The tag's frame is not sound, so counting starts at the next one.
    at += first.size;
  }
  int64_t frames = 0;
  for (MpegFrame f; at + 4 <= end && ParseMpegFrame(&b[at], f); at += f.size) frames += f.samples;
  out.frames = frames;
  return true;
}

}  // namespace

uint32_t SoundFileHeaders::LengthMs() const {
  if (rate <= 0) return 0;
  // Multiplying first keeps the fraction: 66150 frames at 44100 Hz are 1500 ms.
  const int64_t ms = frames * 1000 / rate;
  return ms > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(ms);
}

bool ReadSoundFileHeaders(ReadStream& stream, SoundFileHeaders& out) {
  out = {};
  const int64_t size = stream.Size();
  if (size <= 0 || !stream.Seek(0)) return false;
  Bytes b(static_cast<size_t>(size));
  if (stream.Read(b.data(), b.size()) != b.size()) return false;
  bool ok = false;
  if (Tag(b, 0, "RIFF") && Tag(b, 8, "WAVE")) {
    ok = Wav(b, out);
  } else if (Tag(b, 0, "fLaC")) {
    ok = Flac(b, out);
  } else if (Tag(b, 0, "OggS")) {
    ok = Ogg(b, out);
  } else {
    ok = Mpeg(b, out);
  }
  // The parsers store the fields as they find them, so a rate of 0, or one that turned negative in
  // the cast, is refused here.
  return ok && out.rate > 0 && (out.channels == 1 || out.channels == 2);
}

bool ProbeSoundFileHeaders(std::unique_ptr<ReadStream> stream, uint32_t& ms) {
  SoundFileHeaders headers;
  if (!stream || !ReadSoundFileHeaders(*stream, headers)) return false;
  ms = headers.LengthMs();
  return true;
}

}  // namespace tsumugi
