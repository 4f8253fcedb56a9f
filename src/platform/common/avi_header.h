// The length of an AVI movie read from its header alone, for a backend whose decoder answers only
// later (the browser's) and still must know the length the moment a device opens. It agrees with
// FFmpeg's to the millisecond: the first picture stream's length in frames at its own rate.
#pragma once

#include <cstddef>
#include <cstdint>

namespace tsumugi {

// False when the bytes (the file, or as much of its start as holds the headers) are not an AVI
// file with a picture stream.
bool ReadAviLength(const uint8_t* data, size_t size, uint32_t& ms);

}  // namespace tsumugi
