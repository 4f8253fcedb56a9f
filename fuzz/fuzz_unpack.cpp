// The packed-file unpacker on any bytes, and ResourceFile opening them as a file.
#include <cstddef>
#include <cstdint>

#include "base/byte_buffer.h"
#include "gfx/packed_file.h"
#include "gfx/resource_file.h"

namespace {

// One file, "x.bmp", holding the input.
class OneFile : public tsumugi::FileSystem {
 public:
  // The bytes are borrowed, not copied: the pointer and size must stay valid as long as the
  // object, which holds because both live within one fuzzer call.
  OneFile(const uint8_t* data, size_t size) : data_(data), size_(size) {}
  tsumugi::PathKind Classify(const tsumugi::ByteString& path) override {
    return path == "x.bmp" ? tsumugi::PathKind::File : tsumugi::PathKind::Missing;
  }
  bool ReadFile(const tsumugi::ByteString& path, tsumugi::ByteBuffer& out) override {
    if (path != "x.bmp") return false;
    out.Assign(data_, size_);
    return true;
  }
  // Folder listing, directory changes and writes are refused, so the loader sees nothing but the
  // input and leaves the disk alone.
  bool ListFolder(const tsumugi::ByteString&, std::vector<tsumugi::FolderEntry>&) override {
    return false;
  }
  bool SetWorkingDirectory(const tsumugi::ByteString&) override { return false; }
  bool WriteFileAtomically(const tsumugi::ByteString&, const uint8_t*, size_t) override {
    return false;
  }

 private:
  const uint8_t* data_;
  size_t size_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  tsumugi::ByteBuffer out;
  // Both results are dropped because refusing bad bytes is as good as unpacking them; a run fails
  // only by crashing.
  tsumugi::UnpackPackedFile(data, size, out);
  OneFile files(data, size);
  tsumugi::ByteBuffer whole;
  tsumugi::ReadResourceFile(files, "x.bmp", whole);
  return 0;
}
