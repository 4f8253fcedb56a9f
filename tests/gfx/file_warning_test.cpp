/*
 * Checks the reasons given for files that can't be read, and the log line built from such a
 * reason. An in-memory folder is filled with readable, large, damaged, locked and folder entries,
 * then a table runs each path through the plain and the resource check. An empty reason means the
 * file can be read.
 */
#include "gfx/file_warning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_file_system.h"

namespace tsumugi {
namespace {

using testing::MemoryFileSystem;

// A game folder that refuses whatever climbs out of it.
class ConfinedFiles : public MemoryFileSystem {
 public:
  // Any path with ".." is refused, even one that would end inside the folder.
  bool IsRefused(const ByteString& path) override {
    return std::string(path.c_str()).find("..") != std::string::npos;
  }
};

struct Case {
  const char* path;
  // The limit is inclusive: the 100-byte file passes at 100 and fails at 99.
  size_t maxSize;
  const char* plain;     // WhyUnreadable
  const char* resource;  // WhyResourceUnreadable
};

TEST(FileWarningTest, NamesWhyAFileCannotBeRead) {
  ConfinedFiles files;
  files.Add("data/fine.bmp", "BM-some-bytes");
  files.Add("data/big.bmp", std::string(100, 'x'));
  // The length 11 keeps the zero byte and the text behind it: 4 + 1 + 6 bytes.
  files.Add("data/packed.mid", std::string("GPLP\0broken", 11));
  files.Add("data/only.dpa", std::string("GPLP\0broken", 11));
  files.AddUnreadable("data/locked.bmp");
  files.AddFolder("data/folder.bmp");
  const Case cases[] = {
      {"data\\fine.bmp", 1000, "", ""},
      {"data\\none.bmp", 1000, "missing", "missing"},
      {"data\\..\\..\\x.bmp", 1000, "outside the game folder", "outside the game folder"},
      {"data\\big.bmp", 99, "too large (100 bytes, at most 99)",
       "too large (100 bytes, at most 99)"},
      {"data\\big.bmp", 100, "", ""},
      {"data\\packed.mid", 1000, "damaged packed data", "damaged packed data"},
      // Only the resource loaders look for the ".dpa" form of a missing file.
      {"data\\only.bmp", 1000, "missing", "damaged packed data"},
      {"data\\locked.bmp", 1000, "cannot be opened", "cannot be opened"},
      {"data\\folder.bmp", 1000, "a folder, not a file", "a folder, not a file"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WhyUnreadable(files, ByteString(c.path), c.maxSize), c.plain) << c.path;
    EXPECT_EQ(WhyResourceUnreadable(files, ByteString(c.path), c.maxSize), c.resource) << c.path;
  }
}

class LinesLog : public LogSink {
 public:
  // Copies the text, so the lines can be compared after the call has returned.
  void Write(const ByteString& line) override { lines.emplace_back(line.c_str()); }
  std::vector<std::string> lines;
};

TEST(FileWarningTest, WritesOneLineOnlyWhereALogIsGiven) {
  LinesLog log;
  WarnAboutFile(&log, "picture", ByteString("data\\bg.bmp"), "missing");
  // A null log must be accepted and add nothing, so one line is expected from two calls.
  WarnAboutFile(nullptr, "picture", ByteString("data\\bg.bmp"), "missing");
  EXPECT_EQ(log.lines, std::vector<std::string>{"picture data\\bg.bmp: missing"});
}

}  // namespace
}  // namespace tsumugi
