// The packer on any bytes: the engine's unpacker must give them back exactly.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "base/byte_buffer.h"
#include "gfx/packed_file.h"
#include "packed_file_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<uint8_t> packed;
  if (!tsumugi::PackFile(data, size, "x.bin", packed)) std::abort();
  tsumugi::ByteBuffer out;
  if (!tsumugi::UnpackPackedFile(packed.data(), packed.size(), out)) std::abort();
  if (out.size() != size || (size && std::memcmp(out.data(), data, size) != 0)) std::abort();
  return 0;
}
