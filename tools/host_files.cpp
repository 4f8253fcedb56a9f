/*
 * Moves whole files between disk and memory through binary C stdio, reporting failure only as
 * false.
 */
#include "host_files.h"

#include <cstdio>

namespace tsumugi {

bool ReadHostFile(const char* path, std::vector<uint8_t>& out) {
  out.clear();
  std::FILE* file = std::fopen(path, "rb");
  if (!file) return false;
  uint8_t buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0)
    out.insert(out.end(), buffer, buffer + n);
  // fread returns 0 at the end and on error alike; ferror tells which.
  bool ok = !std::ferror(file);
  std::fclose(file);
  if (!ok) out.clear();
  return ok;
}

bool WriteHostFile(const char* path, const uint8_t* data, size_t size) {
  std::FILE* file = std::fopen(path, "wb");
  if (!file) return false;
  bool ok = size == 0 || std::fwrite(data, 1, size, file) == size;
  // Closing flushes buffered bytes, so it too can fail.
  ok = std::fclose(file) == 0 && ok;
  if (!ok) std::remove(path);
  return ok;
}

}  // namespace tsumugi
