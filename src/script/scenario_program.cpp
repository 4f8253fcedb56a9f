#include "script/scenario_program.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "base/paths.h"
#include "base/sjis.h"
#include "platform/platform.h"

namespace tsumugi {

namespace {

constexpr uint8_t kSignature[4] = {'S', 'C', 'N', 0};
constexpr size_t kHeaderSize = 12;

// Bytes a scan of line text has to look at one by one. Everything else is copied as it is.
enum ByteClass : uint8_t { kPlain, kLead, kDropped, kLineFeed };

// Tabs and carriage returns never reach the compiled code; neither do 0x00, 0x01 and 0x02, which
// would otherwise end a line, end the file or split arguments where the author wrote none.
constexpr std::array<uint8_t, 256> MakeByteClasses() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    auto byte = static_cast<uint8_t>(c);
    if (byte <= 0x02 || byte == '\t' || byte == '\r') {
      classes[c] = kDropped;
    } else if (byte == '\n') {
      classes[c] = kLineFeed;
    } else if ((byte >= 0x80 && byte <= 0x9F) || byte >= 0xE0) {  // IsLeadByte
      classes[c] = kLead;
    } else {
      classes[c] = kPlain;
    }
  }
  return classes;
}
constexpr std::array<uint8_t, 256> kByteClasses = MakeByteClasses();

constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kHighBits = 0x8080808080808080ull;

// The high bit of the first byte below 0x0E (a line feed, tab, carriage return or dropped
// control byte may be one of them) and possibly of later bytes; zero when there is none. Other
// bytes below 0x0E take the slow way harmlessly.
inline uint64_t SpecialBytes(uint64_t x) { return (x - kOnes * 0x0E) & ~x & kHighBits; }

// Whether the byte at q is the trail of a double-byte pair, given that a character starts at
// `boundary` (<= q). A byte outside the lead range always ends a character, so only the run of
// lead-range bytes just before q decides: an odd run leaves its last byte waiting for q.
inline bool IsTrailAt(const uint8_t* boundary, const uint8_t* q) {
  const uint8_t* r = q;
  while (r > boundary && IsLeadByte(r[-1])) --r;
  return ((q - r) & 1) != 0;
}

// Eight bytes with the first in the low byte, whatever the host's byte order.
inline uint64_t Load64(const uint8_t* p) {
  uint64_t x;
  std::memcpy(&x, p, 8);
  if constexpr (std::endian::native == std::endian::big) x = __builtin_bswap64(x);
  return x;
}

inline uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Copies line text from p to the line feed (or the end), dropping tabs, carriage returns and
// control bytes outside double-byte pairs; a pair is copied whole, whatever its trail byte, except
// that a control byte never counts as a trail. Returns the position after the line feed.
//
// Most lines are long runs of bytes from 0x0E up, which need no decision and are copied eight
// bytes at a time; `out` must have room for eight bytes more than the text needs. Only at a byte
// below 0x0E does it matter whether it is a trail byte, and that is read from the bytes just
// before it, back to the last place known to start a character, so no byte is looked at more
// than twice.
const uint8_t* CopyLineText(const uint8_t* p, const uint8_t* end, uint8_t*& out, bool& lineFeed) {
  uint8_t* o = out;
  const uint8_t* boundary = p;
  lineFeed = false;
  while (end - p >= 8) {
    uint64_t x = Load64(p);
    std::memcpy(o, p, 8);
    uint64_t special = SpecialBytes(x);
    if (!special) {
      o += 8;
      p += 8;
      continue;
    }
    unsigned k = static_cast<unsigned>(std::countr_zero(special)) >> 3;
    o += k;
    p += k;
    uint8_t c = *p;
    if (IsTrailAt(boundary, p)) {
      if (c > 0x02) *o++ = c;
    } else if (c == '\n') {
      lineFeed = true;
      out = o;
      return p + 1;
    } else if (kByteClasses[c] != kDropped) {
      *o++ = c;
    }
    boundary = ++p;
  }
  bool trail = IsTrailAt(boundary, p);
  while (p < end) {
    uint8_t c = *p++;
    if (trail) {
      trail = false;
      if (c > 0x02) *o++ = c;
      continue;
    }
    uint8_t kind = kByteClasses[c];
    if (kind == kLineFeed) {
      lineFeed = true;
      break;
    }
    if (kind == kDropped) continue;
    *o++ = c;
    trail = kind == kLead;
  }
  out = o;
  return p;
}

// What a byte means inside the arguments of a command line.
enum ArgumentByte : uint8_t {
  kArgPlain,
  kArgLead,
  kArgDropped,
  kArgLineFeed,
  kArgBlank,
  kArgQuote,
  kArgBackslash
};

constexpr std::array<uint8_t, 256> MakeArgumentBytes() {
  std::array<uint8_t, 256> classes{};
  for (int c = 0; c < 256; ++c) {
    switch (kByteClasses[c]) {
      case kLead:
        classes[c] = kArgLead;
        break;
      case kDropped:
        classes[c] = kArgDropped;
        break;
      case kLineFeed:
        classes[c] = kArgLineFeed;
        break;
      default:
        classes[c] = kArgPlain;
        break;
    }
  }
  classes[' '] = classes['\t'] = kArgBlank;
  classes['"'] = kArgQuote;
  classes['\\'] = kArgBackslash;
  return classes;
}
constexpr std::array<uint8_t, 256> kArgumentBytes = MakeArgumentBytes();

// Copies a lead byte and its trail; a control byte is no trail and is dropped, leaving the lead
// alone, as is a lead at the end of the file.
inline void CopyPair(uint8_t lead, const uint8_t*& p, const uint8_t* end, uint8_t*& o) {
  *o++ = lead;
  if (p < end) {
    uint8_t trail = *p++;
    if (trail > 0x02) *o++ = trail;
  }
}

// The command word and its arguments, from just after the ".". Returns the position after the
// line.
const uint8_t* CompileCommand(const uint8_t* p, const uint8_t* end, uint8_t*& out) {
  uint8_t* o = out;
  *o++ = '.';
  bool hasArguments = false;
  while (p < end) {
    uint8_t c = *p++;
    uint8_t kind = kArgumentBytes[c];
    if (kind == kArgLead) {
      CopyPair(c, p, end, o);
    } else if (kind == kArgBlank) {
      hasArguments = true;
      break;
    } else if (kind == kArgLineFeed) {
      break;
    } else if (kind != kArgDropped) {
      *o++ = c;
    }
  }
  if (hasArguments) {
    uint8_t* separator = o;
    *o++ = kArgumentSeparator;
    uint8_t* first = o;
    bool atArgumentStart = true;  // blanks before an argument are skipped
    bool quoted = false;
    bool escaped = false;  // the previous byte was a backslash that is not itself escaped
    while (p < end) {
      uint8_t c = *p++;
      uint8_t kind = kArgumentBytes[c];
      if (kind == kArgPlain) {
        *o++ = c;
        escaped = false;
        atArgumentStart = false;
        continue;
      }
      switch (kind) {
        case kArgLead:
          CopyPair(c, p, end, o);
          escaped = false;
          atArgumentStart = false;
          continue;
        case kArgDropped:
          continue;
        case kArgBlank:
          escaped = false;  // a backslash never escapes a blank
          if (atArgumentStart) continue;
          if (quoted) {
            if (c == ' ') *o++ = ' ';
          } else {
            *o++ = kArgumentSeparator;
            atArgumentStart = true;
          }
          continue;
        case kArgQuote:
          atArgumentStart = false;
          if (escaped) {
            *o++ = '"';
            escaped = false;
          } else {
            quoted = !quoted;
          }
          continue;
        case kArgBackslash:
          atArgumentStart = false;
          *o++ = c;
          escaped = !escaped;
          continue;
        default:  // the line feed
          break;
      }
      break;
    }
    if (o == first) o = separator;  // no argument bytes: no separator either
  }
  *o++ = 0x00;
  out = o;
  return p;
}

}  // namespace

void ScenarioProgram::Clear() {
  folder_.Clear();
  extension_.Clear();
  fileList_.clear();
  listedBytes_ = 0;
  labels_.clear();
  code_.Free();
  readPosition_ = 0;
  currentFileKey_.Clear();
  currentLineNumber_ = 0;
  utf8Sources_.clear();
  replacedLabels_.clear();
  ForgetLineEnds();
}

void ScenarioProgram::ForgetLineEnds() {
  lineEndsBuilt_ = false;
  lineEnds_.clear();
  lineEnds_.shrink_to_fit();
  walkStops_.clear();
  walks_.clear();
}

void ScenarioProgram::CollectScenarioFiles(FileSystem& files, const ByteString& folder,
                                           std::set<FileIdentity>& walked) {
  ByteString path(folder);
  if (!EndsWithBackslash(path)) path.AppendByte('\\');
  if (path.size() > kMaxPath) return;
  FileIdentity identity;
  if (files.Identify(path, identity) && !walked.insert(identity).second) return;
  std::vector<FolderEntry> entries;
  if (!files.ListFolder(path, entries)) return;
  for (const FolderEntry& entry : entries) {
    if (entry.name.empty() || entry.name == "." || entry.name == "..") continue;
    if (path.size() + entry.name.size() > kMaxPath) continue;
    ByteString full(path);
    full.Append(entry.name);
    if (entry.isFolder) {
      CollectScenarioFiles(files, full, walked);
      continue;
    }
    const char* dot = FindLastByte(entry.name.c_str(), '.');
    if (!dot) continue;
    size_t start = static_cast<size_t>(dot - entry.name.c_str());
    ByteString ending(entry.name.data() + start, entry.name.size() - start);
    ending.LowercaseAscii();
    if (ending == extension_) {
      fileList_.push_back(std::move(full));
      listedBytes_ += entry.size;
    }
  }
}

bool ScenarioProgram::CompileFolder(FileSystem& files, const ByteString& folder,
                                    const ByteString& extension) {
  Clear();
  folder_ = folder;
  extension_ = extension;
  extension_.LowercaseAscii();
  fileList_.reserve(256);
  std::set<FileIdentity> walked;
  CollectScenarioFiles(files, folder_, walked);
  // Every listed path begins with the folder and one "\"; the key is the rest without the
  // extension, which the name ends with since it matched.
  size_t prefix = folder_.size();
  if (!EndsWithBackslash(folder_)) ++prefix;
  // The code of all files gets its room at once, from the sizes the listing gave: compiled lines
  // are about as long as their source. Pages of the room never written are never touched, and
  // the room left over goes back at the end without a copy.
  listedBytes_ = std::min<uint64_t>(listedBytes_, UINT32_MAX);
  code_.Reserve(static_cast<size_t>(listedBytes_ + listedBytes_ / 16 + 64));
  ByteBuffer source;  // one buffer for every file, so that it stays in the cache
  for (const ByteString& path : fileList_) {
    if (!files.ReadFileUpTo(path, kMaxScenarioFileSize, source)) continue;
    if (path.size() < prefix + extension_.size()) continue;
    ByteString key(path.data() + prefix, path.size() - prefix - extension_.size());
    key.LowercaseAscii();
    ConvertUtf8Source(key, source, utf8Sources_);
    CompileFile(key, source.data(), source.size());
  }
  fileList_.clear();
  fileList_.shrink_to_fit();
  listedBytes_ = 0;
  code_.ShrinkToFit();
  readPosition_ = 0;
  return true;
}

void ScenarioProgram::CompileFile(const ByteString& fileKey, const uint8_t* source, size_t size) {
  size_t start = code_.size();
  // No line compiles to more than twice its source bytes (a lone space and its line feed give
  // four), the end mark adds one and the eight-byte copies of line text may write eight ahead:
  // with that much room the lines are written straight into the code without a check. Offsets
  // are 32-bit in the compiled file format.
  if (start > UINT32_MAX - 2 || size > (UINT32_MAX - 2 - start) / 2) return;
  if (!code_.Reserve(start + 2 * size + 16)) return;
  uint8_t* base = code_.data() + start;
  uint8_t* o = base;
  labels_.insert_or_assign(fileKey, LabelEntry{0, static_cast<uint32_t>(start)});

  const uint8_t* p = source;
  const uint8_t* end = source + size;
  int32_t lineNumber = 0;
  bool lineFeed = false;
  for (; p < end; ++lineNumber) {
    const uint8_t* lineStart = p;
    size_t spaces = 0;
    while (p < end) {
      uint8_t c = *p;
      if (c == ' ') {
        ++spaces;
      } else if (kByteClasses[c] != kDropped) {
        break;
      }
      ++p;
    }
    if (p == end) {
      // Blanks up to the end of the file: the spaces stay as a text line without a line feed.
      std::memset(o, ' ', spaces);
      o += spaces;
      *o++ = 0x00;
      break;
    }
    switch (*p) {
      case '\n':
        ++p;
        if (spaces) {
          std::memset(o, ' ', spaces);
          o += spaces;
          *o++ = '\n';
          *o++ = '\n';
        }
        *o++ = 0x00;
        break;
      case '#': {
        uint8_t* scratch = o;
        p = CopyLineText(p + 1, end, scratch, lineFeed);
        *o++ = 0x00;
        break;
      }
      case ':': {
        // The label text is gathered where the line's 0x00 goes, then replaced by it.
        auto column = static_cast<int32_t>(p - lineStart) + 1;
        uint8_t* text = o;
        p = CopyLineText(p + 1, end, text, lineFeed);
        ByteString key(fileKey);
        key.AppendByte(':');
        key.Append(reinterpret_cast<const char*>(o), static_cast<size_t>(text - o));
        LabelEntry entry{lineNumber, static_cast<uint32_t>(start + (o - base))};
        // The later definition wins; the one it replaces is noted for lint.
        auto [label, added] = labels_.try_emplace(std::move(key), entry);
        if (!added) {
          replacedLabels_.push_back({label->first, label->second.line, lineNumber, column});
          label->second = entry;
        }
        *o++ = 0x00;
        break;
      }
      case '.':
        p = CompileCommand(p + 1, end, o);
        break;
      default:
        if (spaces) {
          std::memset(o, ' ', spaces);
          o += spaces;
        }
        p = CopyLineText(p, end, o, lineFeed);
        if (lineFeed) *o++ = '\n';
        *o++ = 0x00;
        break;
    }
  }
  *o++ = kFileEndMark;
  code_.CommitAppended(static_cast<size_t>(o - base));
  if (lineEndsBuilt_) ForgetLineEnds();
}

bool ScenarioProgram::LoadCompiledFile(FileSystem& files, const ByteString& path) {
  ByteBuffer bytes;
  if (!files.ReadFileUpTo(path, kMaxCompiledScenarioSize, bytes)) return false;
  return LoadCompiledBytes(bytes.data(), bytes.size());
}

bool ScenarioProgram::LoadCompiledBytes(const uint8_t* data, size_t size) {
  if (size < kHeaderSize || std::memcmp(data, kSignature, 4) != 0) return false;
  uint32_t indexOffset = ReadU32(data + 4);
  uint32_t codeOffset = ReadU32(data + 8);
  if (indexOffset < kHeaderSize || indexOffset > codeOffset || codeOffset >= size) return false;
  const uint8_t* code = data + codeOffset;
  size_t codeSize = size - codeOffset;
  // The code must end each file with its mark, and the last file's last line with its 0x00.
  if (code[codeSize - 1] != kFileEndMark) return false;
  if (codeSize >= 2 && code[codeSize - 2] != 0x00 && code[codeSize - 2] != kFileEndMark) {
    return false;
  }

  LabelIndex labels;
  size_t cursor = indexOffset;
  while (cursor < codeOffset) {
    const void* zero = std::memchr(data + cursor, 0x00, codeOffset - cursor);
    if (!zero) return false;
    size_t keyEnd = static_cast<size_t>(static_cast<const uint8_t*>(zero) - data);
    if (codeOffset - (keyEnd + 1) < 8) return false;
    const uint8_t* numbers = data + keyEnd + 1;
    LabelEntry entry{static_cast<int32_t>(ReadU32(numbers)), ReadU32(numbers + 4)};
    // An entry must point at the start of a line inside the code.
    if (entry.offset >= codeSize) return false;
    if (entry.offset > 0 && code[entry.offset - 1] != 0x00 &&
        code[entry.offset - 1] != kFileEndMark) {
      return false;
    }
    labels.insert_or_assign(
        ByteString(reinterpret_cast<const char*>(data + cursor), keyEnd - cursor), entry);
    cursor = keyEnd + 9;
  }

  Clear();
  labels_ = std::move(labels);
  code_.Assign(code, codeSize);
  return true;
}

void ScenarioProgram::WriteCompiledFile(ByteBuffer& out) const {
  WriteCompiledIndex(out);
  out.Append(code_.data(), code_.size());
}

void ScenarioProgram::WriteCompiledIndex(ByteBuffer& out) const {
  size_t indexSize = 0;
  for (const auto& [key, entry] : labels_) indexSize += key.size() + 9;
  out.Resize(0);
  out.Reserve(kHeaderSize + indexSize);
  out.Append(kSignature, 4);
  out.AppendU32(static_cast<uint32_t>(kHeaderSize));
  out.AppendU32(static_cast<uint32_t>(kHeaderSize + indexSize));
  for (const auto& [key, entry] : labels_) {
    out.Append(key.data(), key.size());
    out.AppendByte(0x00);
    out.AppendU32(static_cast<uint32_t>(entry.line));
    out.AppendU32(entry.offset);
  }
}

bool ScenarioProgram::FetchLine(ByteString& line) {
  const uint8_t* code = code_.data();
  size_t size = code_.size();
  size_t pos = readPosition_;
  while (pos < size && code[pos] == 0x00) {
    ++pos;
    ++currentLineNumber_;
  }
  readPosition_ = pos;
  if (pos >= size || code[pos] == kFileEndMark) return false;
  const void* zero = std::memchr(code + pos, 0x00, size - pos);
  size_t lineEnd = zero ? static_cast<size_t>(static_cast<const uint8_t*>(zero) - code) : size;
  line.AssignBytes(reinterpret_cast<const char*>(code + pos), lineEnd - pos);
  readPosition_ = zero ? lineEnd + 1 : size;
  ++currentLineNumber_;
  return true;
}

bool ScenarioProgram::AtFileEnd() const {
  const uint8_t* code = code_.data();
  size_t pos = readPosition_;
  while (pos < code_.size() && code[pos] == 0x00) ++pos;
  return pos >= code_.size() || code[pos] == kFileEndMark;
}

bool ScenarioProgram::JumpToLabel(const ByteString& name) {
  const char* colon = FindLastByte(name.c_str(), ':');
  size_t fileLength = colon ? static_cast<size_t>(colon - name.c_str()) : name.size();
  ByteString fileKey(name.data(), fileLength);
  fileKey.LowercaseAscii();
  ByteString key(fileKey);
  if (colon) key.Append(name.data() + fileLength, name.size() - fileLength);
  auto found = labels_.find(key);
  if (found == labels_.end()) return false;
  currentFileKey_ = std::move(fileKey);
  currentLineNumber_ = found->second.line;
  readPosition_ = found->second.offset;
  return true;
}

const ScenarioProgram::LineWalk& ScenarioProgram::WalkFrom(size_t start) {
  const uint8_t* code = code_.data();
  const size_t size = code_.size();
  if (!lineEndsBuilt_) {
    for (size_t pos = 0; pos < size;) {
      const void* zero = std::memchr(code + pos, 0x00, size - pos);
      if (!zero) break;
      size_t at = static_cast<size_t>(static_cast<const uint8_t*>(zero) - code);
      if (at + 1 >= size || code[at + 1] == kFileEndMark)
        walkStops_.push_back(static_cast<uint32_t>(lineEnds_.size()));
      lineEnds_.push_back(static_cast<uint32_t>(at));
      pos = at + 1;
    }
    lineEndsBuilt_ = true;
  }
  auto [walk, added] = walks_.try_emplace(start);
  if (added) {
    size_t first = static_cast<size_t>(std::lower_bound(lineEnds_.begin(), lineEnds_.end(), start) -
                                       lineEnds_.begin());
    auto stop = std::lower_bound(walkStops_.begin(), walkStops_.end(), first);
    walk->second = {first, stop == walkStops_.end() ? lineEnds_.size() : size_t{*stop}};
  }
  return walk->second;
}

bool ScenarioProgram::JumpToLine(const ByteString& name, int32_t n) {
  // A negative count names no position in the file.
  if (n < 0) return false;
  ByteString fileKey(name);
  fileKey.LowercaseAscii();
  auto found = labels_.find(fileKey);
  if (found == labels_.end()) return false;
  const uint8_t* code = code_.data();
  size_t size = code_.size();
  size_t pos = found->second.offset;
  if (n > 0) {
    // An empty file has no first line to pass.
    if (pos >= size || code[pos] == kFileEndMark) return false;
    // Line n starts after the n-th line end from here, which must exist and must not end the
    // file or the code.
    const LineWalk& walk = WalkFrom(pos);
    size_t last = walk.firstEnd + static_cast<size_t>(n) - 1;
    if (last >= walk.stop) return false;
    pos = size_t{lineEnds_[last]} + 1;
  }
  currentFileKey_ = std::move(fileKey);
  currentLineNumber_ = n;
  readPosition_ = pos;
  return true;
}

}  // namespace tsumugi
