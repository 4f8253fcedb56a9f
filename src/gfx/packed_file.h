// The packed form of a game file: a 16-byte header beginning "GPLP" and a 0 byte, an info block
// with the sizes, the original name, one flag bit per token, and an LZ77 token stream.
#pragma once

#include <cstddef>
#include <cstdint>

#include "base/byte_buffer.h"

namespace tsumugi {

// The first five bytes decide: "GPLP" and 0. Fewer than five bytes are never packed.
bool IsPackedFile(const uint8_t* data, size_t size);

// Unpacks the whole file into `out`. Damaged data (sizes past the end of the file, a token
// without its flag bit, a back-reference before the start of the output, output past the
// declared size, a token cut off at the end) gives false; nothing is read or written outside
// the buffers, and the declared size is believed only as far as the tokens could fill it.
bool UnpackPackedFile(const uint8_t* data, size_t size, ByteBuffer& out);

}  // namespace tsumugi
