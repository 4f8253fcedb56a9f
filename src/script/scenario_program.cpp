#include "script/scenario_program.h"

#include <algorithm>
#include <array>
#include <bit>
#include <condition_variable>
#include <cstring>
#include <iterator>
#include <mutex>
#include <system_error>
#include <thread>

#include "base/paths.h"
#include "base/sjis.h"
#include "platform/platform.h"

namespace tsumugi {

namespace {

constexpr uint8_t kSignature[4] = {'S', 'C', 'N', 0};
constexpr size_t kHeaderSize = 12;
// A folder of this many bytes of scenario is compiled on several threads, up to this many; a
// game's usual few megabytes take a few milliseconds on one.
constexpr uint64_t kSideBySideBytes = uint64_t{8} << 20;
constexpr unsigned kMaxCompileThreads = 16;
// Files read and not yet compiled, at most, before the reading thread compiles too.
constexpr size_t kReadAhead = size_t{8} << 20;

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
  // The system says 1 where no thread can be started, as in the browser build.
  unsigned threads =
      std::min(std::max(std::thread::hardware_concurrency(), 1u), kMaxCompileThreads);
  if (listedBytes_ >= kSideBySideBytes && fileList_.size() > 1 && threads > 1) {
    CompileSideBySide(files, prefix, threads - 1);
  } else {
    ByteBuffer source;  // one buffer for every file, so that it stays in the cache
    for (const ByteString& path : fileList_) {
      if (!files.ReadFileUpTo(path, kMaxScenarioFileSize, source)) continue;
      if (path.size() < prefix + extension_.size()) continue;
      ByteString key(path.data() + prefix, path.size() - prefix - extension_.size());
      key.LowercaseAscii();
      ConvertUtf8Source(key, source, utf8Sources_);
      CompileFile(key, source.data(), source.size());
    }
  }
  fileList_.clear();
  fileList_.shrink_to_fit();
  listedBytes_ = 0;
  code_.ShrinkToFit();
  readPosition_ = 0;
  return true;
}

// Made as an index node, so that entering it into the index takes no allocation.
struct ScenarioProgram::FoundLabel {
  LabelIndex::node_type node;  // file key, ":" and the label; its offset from the file's code
  int32_t column;              // 1-based column of its ":"
};

// Offsets are 32-bit in the compiled file format.
bool ScenarioProgram::FileFits(size_t start, size_t size) {
  return start <= UINT32_MAX - 2 && size <= (UINT32_MAX - 2 - start) / 2;
}

// Compiles one file's source bytes to `base`, which has room for 2 * size + 16 bytes (no line
// compiles to more than twice its source bytes, a lone space and its line feed giving four; the
// end mark adds one and the eight-byte copies of line text may write eight ahead), so the lines
// are written without a check. Its labels are noted in key order, the definitions of a label
// defined twice in the order met. Returns the bytes written.
size_t ScenarioProgram::CompileLines(const ByteString& fileKey, const uint8_t* source, size_t size,
                                     uint8_t* base, std::vector<FoundLabel>& labels) {
  uint8_t* o = base;
  LabelIndex made;  // where each label's node is made, and taken out again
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
        LabelEntry entry{lineNumber, static_cast<uint32_t>(o - base)};
        LabelIndex::node_type node = made.extract(made.try_emplace(fileKey, entry).first);
        node.key().AppendByte(':');
        node.key().Append(reinterpret_cast<const char*>(o), static_cast<size_t>(text - o));
        labels.push_back({std::move(node), column});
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
  std::stable_sort(labels.begin(), labels.end(), [](const FoundLabel& a, const FoundLabel& b) {
    return a.node.key().view() < b.node.key().view();
  });
  return static_cast<size_t>(o - base);
}

// A listed file on its way through CompileSideBySide.
struct ScenarioProgram::PendingFile {
  ByteString key;
  ByteBuffer source;  // until compiled
  size_t sourceSize = 0;
  std::vector<Utf8Source> notes;  // what reading it as UTF-8 noted
  ByteBuffer code;                // its compiled lines and end mark, until copied into place
  size_t codeSize = 0;
  std::vector<FoundLabel> labels;
  size_t start = 0;      // where its code goes, once indexed
  bool skipped = false;  // unreadable, or its path gives no key
  bool compiled = false;
  bool hasRoom = true;  // its code buffer could be had
};

// The files are read here, in list order, and compiled on whichever thread is free, each into a
// buffer of its own. A compiled file enters the index once every file before it has, in list
// order, so the index, the replaced labels and the UTF-8 notes come out as one by one; its code
// is then copied to its place in the code's room, taken once, outside the lock. A file that
// could make the code outgrow that room waits, with every later one, until the threads are done:
// then the room can grow.
void ScenarioProgram::CompileSideBySide(FileSystem& files, size_t prefix, unsigned helpers) {
  const size_t count = fileList_.size();
  std::vector<PendingFile> pending(count);
  std::mutex lock;
  std::condition_variable readOne;
  size_t read = 0;            // files [0, read) are read or skipped
  size_t taken = 0;           // files [0, taken) are skipped, compiled or being compiled
  size_t indexed = 0;         // files [0, indexed) are in the index or left out
  size_t waitingBytes = 0;    // of files read and not yet taken
  bool outgrown = false;      // the file at `indexed` waits for the room to grow
  size_t end = code_.size();  // where the next file entered goes; only the entering thread's
  const size_t room = code_.capacity();
  uint8_t* const code = code_.data();
  // Buffers done with, for the next file read or compiled: their pages are already there.
  std::vector<ByteBuffer> spare;
  auto reuse = [&](ByteBuffer& buffer) {
    if (spare.empty()) return;
    buffer = std::move(spare.back());
    spare.pop_back();
  };

  // Enters the files whose turn has come into the index and copies their code into place. One
  // thread at a time does the entering, outside the lock, so that reading and compiling go on
  // meanwhile; copying is left to whichever thread entered the file. Under the lock.
  bool indexing = false;
  auto index = [&](std::unique_lock<std::mutex>& hold) {
    while (!indexing && !outgrown && indexed < count &&
           (pending[indexed].skipped || pending[indexed].compiled)) {
      indexing = true;
      size_t from = indexed;
      size_t to = from;
      while (to < count && (pending[to].skipped || pending[to].compiled)) ++to;
      hold.unlock();
      std::vector<size_t> copies;
      size_t i = from;
      for (; i < to; ++i) {
        PendingFile& file = pending[i];
        if (file.skipped) continue;
        bool fits = file.hasRoom && FileFits(end, file.sourceSize);
        if (fits && 2 * file.sourceSize + 16 > room - end) break;
        std::move(file.notes.begin(), file.notes.end(), std::back_inserter(utf8Sources_));
        if (!fits) continue;
        IndexFile(file.key, end, file.labels);
        file.start = end;
        end += file.codeSize;
        copies.push_back(i);
      }
      hold.lock();
      outgrown = i < to;
      indexed = i;
      indexing = false;
      hold.unlock();
      for (size_t c : copies) {
        PendingFile& done = pending[c];
        std::memcpy(code + done.start, done.code.data(), done.codeSize);
        done.labels = std::vector<FoundLabel>();
      }
      hold.lock();
      for (size_t c : copies) spare.push_back(std::move(pending[c].code));
    }
  };
  // Compiles the next file read, if there is one, and enters what that lets into the index.
  auto compileNext = [&](std::unique_lock<std::mutex>& hold) {
    while (taken < read && pending[taken].skipped) ++taken;
    if (taken == read) return false;
    PendingFile& file = pending[taken++];
    waitingBytes -= file.source.size();
    reuse(file.code);
    hold.unlock();
    ConvertUtf8Source(file.key, file.source, file.notes);
    file.sourceSize = file.source.size();
    file.hasRoom = file.code.Reserve(2 * file.sourceSize + 16);
    if (file.hasRoom) {
      file.codeSize = CompileLines(file.key, file.source.data(), file.sourceSize, file.code.data(),
                                   file.labels);
    }
    hold.lock();
    spare.push_back(std::move(file.source));
    file.compiled = true;
    index(hold);
    return true;
  };
  auto work = [&] {
    std::unique_lock<std::mutex> hold(lock);
    while (compileNext(hold) || read < count) {
      if (taken == read && read < count) readOne.wait(hold);
    }
  };

  std::vector<std::thread> running;
  for (unsigned i = 0; i < helpers; ++i) {
    try {
      running.emplace_back(work);
    } catch (const std::system_error&) {
      break;  // fewer threads: the rest is compiled here
    }
  }
  ByteBuffer nextSource;
  for (size_t i = 0; i < count; ++i) {
    const ByteString& path = fileList_[i];
    PendingFile& file = pending[i];
    file.source = std::move(nextSource);
    bool usable = files.ReadFileUpTo(path, kMaxScenarioFileSize, file.source) &&
                  path.size() >= prefix + extension_.size();
    if (usable) {
      file.key.AssignBytes(path.data() + prefix, path.size() - prefix - extension_.size());
      file.key.LowercaseAscii();
    } else {
      file.source.Free();
    }
    std::unique_lock<std::mutex> hold(lock);
    file.skipped = !usable;
    waitingBytes += file.source.size();
    read = i + 1;
    reuse(nextSource);
    readOne.notify_one();
    // Reading far ahead of the compiling only holds memory: compile here meanwhile.
    while (waitingBytes > kReadAhead && compileNext(hold)) {
    }
  }
  readOne.notify_all();
  work();
  for (std::thread& thread : running) thread.join();

  // What waited for the room to grow, or was skipped at the end, one by one as CompileFile does.
  code_.CommitAppended(end);
  for (; indexed < count; ++indexed) {
    PendingFile& file = pending[indexed];
    if (file.skipped) continue;
    std::move(file.notes.begin(), file.notes.end(), std::back_inserter(utf8Sources_));
    size_t start = code_.size();
    if (!file.hasRoom || !FileFits(start, file.sourceSize) ||
        !code_.Reserve(start + 2 * file.sourceSize + 16)) {
      continue;
    }
    std::memcpy(code_.data() + start, file.code.data(), file.codeSize);
    IndexFile(file.key, start, file.labels);
    code_.CommitAppended(file.codeSize);
  }
}

void ScenarioProgram::CompileFile(const ByteString& fileKey, const uint8_t* source, size_t size) {
  size_t start = code_.size();
  if (!FileFits(start, size) || !code_.Reserve(start + 2 * size + 16)) return;
  std::vector<FoundLabel> labels;
  size_t written = CompileLines(fileKey, source, size, code_.data() + start, labels);
  IndexFile(fileKey, start, labels);
  code_.CommitAppended(written);
  if (lineEndsBuilt_) ForgetLineEnds();
}

void ScenarioProgram::IndexFile(const ByteString& fileKey, size_t start,
                                std::vector<FoundLabel>& labels) {
  labels_.insert_or_assign(fileKey, LabelEntry{0, static_cast<uint32_t>(start)});
  const size_t noted = replacedLabels_.size();
  // The labels come in key order, so each goes in next to the last: the place after it is
  // checked with two comparisons before the tree is searched.
  auto place = labels_.end();
  for (FoundLabel& found : labels) {
    const ByteString& key = found.node.key();
    LabelEntry& entry = found.node.mapped();
    entry.offset += static_cast<uint32_t>(start);
    bool placeFits = (place == labels_.end() || !(place->first.view() < key.view())) &&
                     (place == labels_.begin() || std::prev(place)->first.view() < key.view());
    if (!placeFits) place = labels_.lower_bound(key);
    if (place != labels_.end() && place->first == key) {
      // The later definition wins; the one it replaces is noted for lint.
      replacedLabels_.push_back({place->first, place->second.line, entry.line, found.column});
      place->second = entry;
    } else {
      place = std::next(labels_.insert(place, std::move(found.node)));
    }
  }
  // Noted in the order the definitions were met.
  std::stable_sort(replacedLabels_.begin() + static_cast<std::ptrdiff_t>(noted),
                   replacedLabels_.end(),
                   [](const ReplacedLabel& a, const ReplacedLabel& b) { return a.by < b.by; });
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
