#include "gfx/packed_file.h"

#include <cstring>

namespace tsumugi {
namespace {

uint32_t ReadU32(const uint8_t* p) {
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

constexpr size_t kHeaderSize = 16;
constexpr uint32_t kMinInfoSize = 20;
// A back-reference token is two bytes and yields at most 18; a literal is one byte for one.
constexpr uint64_t kMaxOutputPerByte = 9;

bool Unpack(const uint8_t* data, size_t size, ByteBuffer& out) {
  if (size < kHeaderSize || !IsPackedFile(data, size)) return false;
  uint32_t infoSize = ReadU32(data + 12);
  if (infoSize < kMinInfoSize || infoSize > size - kHeaderSize) return false;
  const uint8_t* info = data + kHeaderSize;
  uint64_t nameSize = ReadU32(info + 4);
  uint64_t flagSize = ReadU32(info + 8);
  uint64_t packedSize = ReadU32(info + 12);
  uint64_t unpackedSize = ReadU32(info + 16);
  uint64_t flagStart = kHeaderSize + uint64_t{infoSize} + nameSize;
  uint64_t packedStart = flagStart + flagSize;
  if (packedStart + packedSize > size) return false;
  if (unpackedSize > packedSize * kMaxOutputPerByte) return false;

  const uint8_t* flags = data + flagStart;
  const uint8_t* packed = data + packedStart;
  out.Resize(static_cast<size_t>(unpackedSize));
  uint8_t* output = out.data();
  size_t j = 0;
  size_t k = 0;
  size_t limit = static_cast<size_t>(unpackedSize);
  for (uint64_t i = 0; k < packedSize; ++i) {
    if (i / 8 >= flagSize) return false;
    bool literal = (flags[i / 8] >> (i % 8)) & 1;
    if (literal) {
      if (j >= limit) return false;
      output[j++] = packed[k++];
      continue;
    }
    if (k + 1 >= packedSize) return false;
    uint32_t word = uint32_t{packed[k]} | uint32_t{packed[k + 1]} << 8;
    size_t length = (word & 0x0F) + 3;
    size_t distance = (word >> 4) + 3;
    if (distance > j || length > limit - j) return false;
    // One byte at a time: a distance below the length repeats the bytes just written.
    for (size_t n = 0; n < length; ++n, ++j) output[j] = output[j - distance];
    k += 2;
  }
  // Output that falls short of the declared size keeps zero bytes in the rest.
  return true;
}

}  // namespace

bool IsPackedFile(const uint8_t* data, size_t size) {
  return size >= 5 && std::memcmp(data, "GPLP", 5) == 0;
}

bool UnpackPackedFile(const uint8_t* data, size_t size, ByteBuffer& out) {
  out.Resize(0);
  if (Unpack(data, size, out)) return true;
  out.Free();
  return false;
}

}  // namespace tsumugi
