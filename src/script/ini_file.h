// Settings files read by the rules of the Windows private-profile functions: section and key
// names compared ignoring case, blanks around names and values dropped, one pair of surrounding
// quotes removed, the first section and key of a name win, a missing file, section or key gives
// the default, and a value is cut to the longest length the caller allows.
#pragma once

#include <cstddef>
#include <string_view>

#include "base/byte_buffer.h"
#include "base/byte_string.h"

namespace tsumugi {

class FileSystem;

class IniFile {
 public:
  // False when the file cannot be read; every look-up then gives its default.
  bool Load(FileSystem& files, const ByteString& path);
  void LoadBytes(const uint8_t* data, size_t size);

  ByteString Get(std::string_view section, std::string_view key, std::string_view fallback,
                 size_t longest) const;

 private:
  ByteBuffer text_;
};

}  // namespace tsumugi
