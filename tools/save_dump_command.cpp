#include "tool_commands.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "vars/save_file.h"

namespace tsumugi {

namespace {

// Names and values as UTF-8 on one line: bytes that are not CP932 come out as \xHH (the
// conversion does that), and so do control bytes, so that a line feed inside a value cannot
// split its line.
std::string Printable(const ByteString& text) {
  std::string utf8 = Cp932ToUtf8(text.view());
  std::string out;
  out.reserve(utf8.size());
  for (char c : utf8) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) {
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", byte);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out;
}

int Dump(const char* path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the file\n", path);
    return 1;
  }
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) {
    std::fprintf(stderr, "%s: cannot read the file\n", path);
    return 1;
  }
  SaveImage image;
  size_t where = 0;
  SaveImageError error =
      ParseSaveImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), image, &where);
  if (error != SaveImageError::None) {
    std::fprintf(stderr, "%s: damaged save file (%s, at byte %zu)\n", path,
                 DescribeSaveImageError(error), where);
    return 1;
  }
  for (const SaveIntRecord& record : image.ints) {
    std::printf("int %s %d\n", Printable(record.name).c_str(), static_cast<int>(record.value));
  }
  for (const SaveStringRecord& record : image.strings) {
    std::printf("str %s %s\n", Printable(record.name).c_str(), Printable(record.value).c_str());
  }
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

int RunSaveCommand(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "dump") == 0) return Dump(argv[2]);
  std::fprintf(stderr, "usage: tsumugi-tool save dump FILE\n");
  return 2;
}

}  // namespace tsumugi
