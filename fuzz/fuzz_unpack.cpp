// The packed-file unpacker on any bytes, and ResourceFile opening them as a file.
#include <cstddef>
#include <cstdint>

#include "base/byte_buffer.h"
#include "gfx/packed_file.h"
#include "gfx/resource_file.h"
#include "support/memory_file_system.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsumugi::ByteBuffer out;
  tsumugi::UnpackPackedFile(data, size, out);
  tsumugi::testing::MemoryFileSystem files;
  files.Add("x.bmp", std::vector<uint8_t>(data, data + size));
  tsumugi::ByteBuffer whole;
  tsumugi::ReadResourceFile(files, "x.bmp", whole);
  return 0;
}
