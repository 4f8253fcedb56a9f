// The length of a sound file read from its headers alone, for a backend that has no decoder
// library of its own and still must know a length the moment a device opens (the browser, whose
// decoder answers only later). The lengths agree with libsndfile's to the millisecond: WAV by
// its data chunk (or its fact chunk when compressed), FLAC by its stream info, Ogg Vorbis and
// Opus by the last page's granule position, MP3 by its Xing and LAME tags or by counting frames,
// with the encoder's delay and padding left out as a gapless decoder leaves them out.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/read_stream.h"

namespace tsumugi {

struct SoundFileHeaders {
  int32_t rate = 0;
  int32_t channels = 0;
  int64_t frames = 0;
  // Whole milliseconds, rounded down.
  uint32_t LengthMs() const;
};

// False when the stream is not a WAV, FLAC, Ogg Vorbis, Ogg Opus or MPEG audio file, or has more
// than two channels.
bool ReadSoundFileHeaders(ReadStream& stream, SoundFileHeaders& out);
// The same contract as ProbeSoundFileLength, for SoundMedium.
bool ProbeSoundFileHeaders(std::unique_ptr<ReadStream> stream, uint32_t& ms);

}  // namespace tsumugi
