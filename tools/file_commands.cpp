// pack, unpack and k16: the authors' conversions of single game files.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_buffer.h"
#include "base/sjis.h"
#include "base/text_encoding.h"
#include "gfx/packed_file.h"
#include "gfx/picture_decoders.h"
#include "gfx/surface.h"
#include "host_files.h"
#include "k16_file.h"
#include "packed_file_writer.h"
#include "platform/codecs/library_codecs.h"
#include "platform/common/png_writer.h"
#include "tool_commands.h"

namespace tsumugi {

namespace {

// Returns the exit status, so that a command can report and leave in one statement.
int CannotRead(const char* path) {
  std::fprintf(stderr, "%s: cannot read the file\n", path);
  return 1;
}

int CannotWrite(const char* path) {
  std::fprintf(stderr, "%s: cannot write the file\n", path);
  return 1;
}

// `extension` must be given in lower case with its dot, since only the path's tail is folded. A
// path that is nothing but the extension does not count: ".k16" is no longer than the 4 characters
// compared.
bool HasExtension(const char* path, const char* extension) {
  std::string_view name(path);
  size_t n = std::strlen(extension);
  if (name.size() <= n) return false;
  std::string tail(name.substr(name.size() - n));
  // Works on a copy; the path itself keeps its case for opening the file.
  LowercaseAscii(tail.data(), tail.size());
  return tail == extension;
}

// Tests signature, depth and contents in that order, so that the message names the first thing
// that is wrong.
int K16ToPng(const char* in, const char* out) {
  std::vector<uint8_t> file;
  if (!ReadHostFile(in, file)) return CannotRead(in);
  // The size comes first: it keeps the comparison and the reads of bytes 24 to 27 below inside the
  // file.
  if (file.size() < 52 || std::memcmp(file.data(), "K16", 3) != 0) {
    std::fprintf(stderr, "%s: not a K16 picture\n", in);
    return 1;
  }
  // Little-endian, so 10 00 00 00 in hex is 16. The top byte is widened to unsigned first, because
  // shifting an int of 128 or more by 24 would reach the sign bit.
  uint32_t bits = file[24] | file[25] << 8 | file[26] << 16 | uint32_t{file[27]} << 24;
  if (bits != 8 && bits != 16) {
    std::fprintf(stderr, "%s: K16 picture of %u bits per pixel; only 8 and 16 are read\n", in,
                 bits);
    return 1;
  }
  Surface picture;
  if (!DecodeK16(file.data(), file.size(), picture)) {
    std::fprintf(stderr, "%s: damaged K16 picture (its size, rows or palette do not fit)\n", in);
    return 1;
  }
  return WritePng(out, picture.View()) ? 0 : CannotWrite(out);
}

// The output is opened only after the whole picture has been converted, so a refused PNG leaves no
// file behind.
int PngToK16(const char* in, const char* out, bool quantize) {
  std::vector<uint8_t> file;
  if (!ReadHostFile(in, file)) return CannotRead(in);
  LibraryImageCodecs codecs;
  DecodedImage image;
  if (!codecs.DecodePng(file.data(), file.size(), image)) {
    std::fprintf(stderr, "%s: not a PNG picture the engine reads\n", in);
    return 1;
  }
  std::vector<uint16_t> pixels;
  std::string error;
  // `error` holds the reason, such as the first pixel that does not fit 5 bits when `quantize` is
  // off.
  if (!PngPixelsToRgb555(image, quantize, pixels, error)) {
    std::fprintf(stderr, "%s: %s\n", in, error.c_str());
    return 1;
  }
  std::vector<uint8_t> k16 = EncodeK16(pixels.data(), image.width, image.height, image.width);
  return WriteHostFile(out, k16.data(), k16.size()) ? 0 : CannotWrite(out);
}

}  // namespace

// argv[0] is the word "pack", so two paths make argc 3.
int RunPack(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tsumugi-tool pack IN OUT.dpa\n");
    return 2;
  }
  std::vector<uint8_t> file;
  if (!ReadHostFile(argv[1], file)) return CannotRead(argv[1]);
  // The name field holds the original name as a Windows tool would write it.
  std::string name = Utf8ToCp932(std::filesystem::path(argv[1]).filename().string());
  std::vector<uint8_t> packed;
  if (!PackFile(file.data(), file.size(), name, packed)) {
    std::fprintf(stderr, "%s: too large for a packed file (4 GiB at most)\n", argv[1]);
    return 1;
  }
  return WriteHostFile(argv[2], packed.data(), packed.size()) ? 0 : CannotWrite(argv[2]);
}

// The output name comes from the command line; the name stored in the packed file is not used.
int RunUnpack(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: tsumugi-tool unpack IN.dpa OUT\n");
    return 2;
  }
  std::vector<uint8_t> file;
  if (!ReadHostFile(argv[1], file)) return CannotRead(argv[1]);
  // Asked separately so that a file of another kind, such as a plain MIDI file, is not called
  // damaged.
  if (!IsPackedFile(file.data(), file.size())) {
    std::fprintf(stderr, "%s: not a packed file (it does not begin with \"GPLP\")\n", argv[1]);
    return 1;
  }
  ByteBuffer contents;
  // Unpacks into memory first; OUT is not touched unless this succeeds.
  if (!UnpackPackedFile(file.data(), file.size(), contents)) {
    std::fprintf(stderr, "%s: damaged packed file (cut short, or its tokens do not fit)\n",
                 argv[1]);
    return 1;
  }
  return WriteHostFile(argv[2], contents.data(), contents.size()) ? 0 : CannotWrite(argv[2]);
}

// The two extensions choose the direction. The option may stand anywhere among the words, and has
// no effect from K16 to PNG.
int RunK16(int argc, char** argv) {
  bool quantize = false;
  std::vector<const char*> paths;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--quantize") == 0) {
      quantize = true;
    } else {
      // An unknown option lands here as a path, makes the count three and so ends in the usage
      // text.
      paths.push_back(argv[i]);
    }
  }
  // No file is opened until both extensions match, so a wrong pair gives status 2 even if the
  // input does not exist.
  if (paths.size() == 2 && HasExtension(paths[0], ".k16") && HasExtension(paths[1], ".png")) {
    return K16ToPng(paths[0], paths[1]);
  }
  if (paths.size() == 2 && HasExtension(paths[0], ".png") && HasExtension(paths[1], ".k16")) {
    return PngToK16(paths[0], paths[1], quantize);
  }
  std::fprintf(stderr,
               "usage: tsumugi-tool k16 [--quantize] IN.k16 OUT.png\n"
               "       tsumugi-tool k16 [--quantize] IN.png OUT.k16\n");
  return 2;
}

}  // namespace tsumugi
