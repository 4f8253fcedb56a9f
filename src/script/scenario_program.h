// The compiled scenario: every line of every scenario file in one contiguous buffer, the index
// of file starts and labels, and the read position the interpreter fetches from.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "base/byte_buffer.h"
#include "base/byte_string.h"
#include "platform/platform.h"
#include "script/source_encoding.h"

namespace tsumugi {

constexpr uint8_t kArgumentSeparator = 0x02;
constexpr uint8_t kFileEndMark = 0x01;
// The largest scenario file and compiled scenario read; the biggest real games have a few
// megabytes of scenario in all.
constexpr size_t kMaxScenarioFileSize = size_t{64} << 20;
constexpr size_t kMaxCompiledScenarioSize = size_t{256} << 20;

struct LabelEntry {
  int32_t line = 0;     // 0-based line of the label within its file; 0 for a file start
  uint32_t offset = 0;  // byte offset into the compiled code
};

using LabelIndex = std::map<ByteString, LabelEntry, ByteStringLess>;

// A label defined again in its file: the later definition took its place in the index.
struct ReplacedLabel {
  ByteString key;      // file key, ":" and the label
  int32_t line = 0;    // 0-based line of the definition replaced
  int32_t by = 0;      // 0-based line of the one that replaced it
  int32_t column = 0;  // 1-based column of the replacing definition's ":"
};

class ScenarioProgram {
 public:
  // Replaces the program by the compiled scenario files of the folder. Unreadable files are
  // left out. Never fails.
  bool CompileFolder(FileSystem& files, const ByteString& folder, const ByteString& extension);
  // Replaces the program by a precompiled file. False (program unchanged) when the file cannot
  // be read, lacks the signature, or its header, index or code do not fit together.
  bool LoadCompiledFile(FileSystem& files, const ByteString& path);
  // The same from bytes already in memory.
  bool LoadCompiledBytes(const uint8_t* data, size_t size);
  // The program as a precompiled file, index entries in index order.
  void WriteCompiledFile(ByteBuffer& out) const;
  // Its header and index only: the file is these bytes followed by Code(), which a writer can
  // then take without a copy.
  void WriteCompiledIndex(ByteBuffer& out) const;

  // Copies the next non-empty line of the current file into `line`; false at the file's end.
  bool FetchLine(ByteString& line);
  // True when the current file has no line left to fetch.
  bool AtFileEnd() const;
  bool JumpToLabel(const ByteString& name);
  bool JumpToLine(const ByteString& name, int32_t n);

  const ByteString& CurrentFileKey() const { return currentFileKey_; }
  int32_t CurrentLineNumber() const { return currentLineNumber_; }
  const LabelIndex& Labels() const { return labels_; }
  const ByteBuffer& Code() const { return code_; }
  size_t ReadPosition() const { return readPosition_; }
  // The files CompileFolder read as UTF-8 and converted, in the order it compiled them.
  const std::vector<Utf8Source>& Utf8Sources() const { return utf8Sources_; }
  // The labels compiling replaced, in the order it met them; none for a precompiled program.
  const std::vector<ReplacedLabel>& ReplacedLabels() const { return replacedLabels_; }

  // Compiles one file's source bytes into the program under the key; used by CompileFolder and
  // by tests.
  void CompileFile(const ByteString& fileKey, const uint8_t* source, size_t size);
  // Empties the program.
  void Clear();

 private:
  // Appends every file below the folder whose extension matches, depth first in listing order.
  // Folders already walked are skipped, so that links back into them (a -> .) end the walk.
  void CollectScenarioFiles(FileSystem& files, const ByteString& folder,
                            std::set<FileIdentity>& walked);
  // Where the walk of lines from `start` may go: the first line end at or after it and the
  // first line end after which the walk has to stop (the code's end or a file's end mark).
  struct LineWalk {
    size_t firstEnd;
    size_t stop;
  };
  const LineWalk& WalkFrom(size_t start);
  void ForgetLineEnds();

  struct FoundLabel;
  struct PendingFile;
  // Whether a file of `size` source bytes may be compiled at offset `start`.
  static bool FileFits(size_t start, size_t size);
  static size_t CompileLines(const ByteString& fileKey, const uint8_t* source, size_t size,
                             uint8_t* base, std::vector<FoundLabel>& labels);
  // Enters a file compiled at `start` and its labels (which it takes) into the index.
  void IndexFile(const ByteString& fileKey, size_t start, std::vector<FoundLabel>& labels);
  // CompileFolder's compile of the listed files on `helpers` more threads, the files read here
  // in order; the program is the one the files compiled one by one make.
  void CompileSideBySide(FileSystem& files, size_t prefix, unsigned helpers);

  ByteString folder_;
  ByteString extension_;
  std::vector<ByteString> fileList_;
  LabelIndex labels_;
  ByteBuffer code_;
  size_t readPosition_ = 0;
  ByteString currentFileKey_;
  int32_t currentLineNumber_ = 0;
  std::vector<Utf8Source> utf8Sources_;
  std::vector<ReplacedLabel> replacedLabels_;
  uint64_t listedBytes_ = 0;  // the sizes of the files in the list, as far as the listing told
  // Built on the first jump by line count, so that a count becomes an index: the offset of every
  // line's 0x00, the indexes of those after which no line follows, and each jump start's walk.
  bool lineEndsBuilt_ = false;
  std::vector<uint32_t> lineEnds_;
  std::vector<uint32_t> walkStops_;
  std::unordered_map<size_t, LineWalk> walks_;
};

}  // namespace tsumugi
