// The length of an AVI movie read from its header alone, for a backend whose decoder answers only
// later (the browser's) and still must know the length the moment a device opens. It agrees with
// FFmpeg's to the millisecond: the first picture stream's length in frames at its own rate.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/read_stream.h"

namespace tsumugi {

// False when the stream is not an AVI file with a picture stream.
bool ReadAviLength(ReadStream& stream, uint32_t& ms);

}  // namespace tsumugi
