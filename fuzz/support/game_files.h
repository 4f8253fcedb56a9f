// A whole game folder in one fuzz input, so that the fuzzer can change any of its files: the
// files one after another, each opened by a line "==> NAME <==" (as head(1) prints them). What
// comes before the first such line is the file `first`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "support/memory_file_system.h"

namespace tsumugi::fuzzing {

inline void AddGameFiles(testing::MemoryFileSystem& files, const uint8_t* data, size_t size,
                         const std::string& first) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::string name = first;
  constexpr std::string_view kOpen = "==> ", kClose = " <==";
  for (;;) {
    // A marker only at the start of a line.
    size_t marker = rest.starts_with(kOpen) ? 0 : rest.find(std::string("\n").append(kOpen));
    if (marker != std::string_view::npos && marker != 0) ++marker;
    size_t end = marker == std::string_view::npos ? rest.size() : marker;
    if (!name.empty()) files.Add(name, rest.substr(0, end));
    if (marker == std::string_view::npos) return;
    rest.remove_prefix(marker + kOpen.size());
    size_t lineEnd = rest.find('\n');
    std::string_view line = rest.substr(0, lineEnd);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (line.ends_with(kClose)) line.remove_suffix(kClose.size());
    name = std::string(line);
    rest.remove_prefix(lineEnd == std::string_view::npos ? rest.size() : lineEnd + 1);
  }
}

}  // namespace tsumugi::fuzzing
