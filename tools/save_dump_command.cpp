#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/text_encoding.h"
#include "host_files.h"
#include "tool_commands.h"
#include "vars/save_file.h"

namespace tsumugi {

namespace {

// Names and values on one line: a line feed inside a value cannot split its line.
std::string Printable(const ByteString& text) { return Cp932ToOneLineUtf8(text.view()); }

int Dump(const char* path) {
  std::vector<uint8_t> bytes;
  if (!ReadHostFile(path, bytes)) {
    std::fprintf(stderr, "%s: cannot read the file\n", path);
    return 1;
  }
  SaveImage image;
  size_t where = 0;
  SaveImageError error = ParseSaveImage(bytes.data(), bytes.size(), image, &where);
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
