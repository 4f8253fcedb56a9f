#include "script/ini_file.h"

#include "base/ascii.h"
#include "platform/platform.h"

namespace tsumugi {

namespace {

// The carriage return counts as blank, so lines ending in CR LF lose it when trimmed.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

}  // namespace

bool IniFile::Load(FileSystem& files, const ByteString& path) {
  // Emptied first, so settings from an earlier file are not kept on purpose when the new one is
  // read.
  text_.Free();
  return files.ReadFile(path, text_);
}

void IniFile::LoadBytes(const uint8_t* data, size_t size) { text_.Assign(data, size); }

ByteString IniFile::Get(std::string_view section, std::string_view key,
                        std::string_view fallback, size_t longest) const {
  std::string_view all(reinterpret_cast<const char*>(text_.data()), text_.size());
  bool inSection = false;
  bool sectionSeen = false;
  while (!all.empty()) {
    size_t end = all.find('\n');
    std::string_view line = Trim(all.substr(0, end));
    all = end == std::string_view::npos ? std::string_view() : all.substr(end + 1);
    if (line.empty() || line.front() == ';') continue;
    if (line.front() == '[') {
      // Only the first section of a name counts.
      if (inSection) break;
      size_t close = line.find(']');
      std::string_view name = Trim(line.substr(1, close == std::string_view::npos ? line.npos
                                                                               : close - 1));
      inSection = !sectionSeen && EqualsIgnoringAsciiCase(name, section);
      if (inSection) sectionSeen = true;
      continue;
    }
    if (!inSection) continue;
    size_t equals = line.find('=');
    if (equals == std::string_view::npos) continue;
    if (!EqualsIgnoringAsciiCase(Trim(line.substr(0, equals)), key)) continue;
    std::string_view value = Trim(line.substr(equals + 1));
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
      value = value.substr(1, value.size() - 2);
    }
    // The system hands values over as C strings: a NUL byte ends one (a path of NULs would
    // otherwise name every folder at once to the parts of the engine that read it whole).
    value = value.substr(0, value.find('\0'));
    if (value.size() > longest) value = value.substr(0, longest);
    return ByteString(value);
  }
  if (fallback.size() > longest) fallback = fallback.substr(0, longest);
  return ByteString(fallback);
}

}  // namespace tsumugi
