// The real file system keeps a game inside its folder: paths that lead out, by "..", a drive
// letter, a leading separator or a symlink, are missing for reading and fail for writing.
#include "platform/posix/posix_file_system.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/byte_buffer.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

class RecordingLog : public LogSink {
 public:
  void Write(const ByteString& line) override { lines.emplace_back(line.c_str()); }
  std::vector<std::string> lines;
};

// root/game/{data/Pic.bmp, out -> root/outside, self -> game/data} and root/outside/secret.
class Confinement : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tsumugi_confine_XXXXXX").string();
    // mkdtemp replaces the X's in the string itself, so afterwards pattern holds the name of the
    // folder it made.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
    game_ = root_ / "game";
    fs::create_directories(game_ / "data");
    fs::create_directories(root_ / "outside");
    // Six bytes, which the size checks in the tests below rely on.
    std::ofstream(game_ / "data" / "Pic.bmp") << "inside";
    std::ofstream(root_ / "outside" / "secret") << "outside";
    fs::create_directory_symlink(root_ / "outside", game_ / "out");
    fs::create_directory_symlink(game_ / "data", game_ / "self");
    fs::create_symlink(root_ / "outside" / "secret", game_ / "data" / "link.bmp");
    // This folder becomes the boundary: whatever the tests ask for is judged against it.
    ASSERT_TRUE(files_.SetWorkingDirectory(ByteString(game_.string())));
    files_.SetRefusalLog(&log_);
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_, game_;
  PosixFileSystem files_;
  RecordingLog log_;
};

// From the game folder, root/outside/secret is "..\outside\secret".
const char* const kOutside[] = {
    "..\\outside\\secret",
    "data\\..\\..\\outside\\secret",
    "out\\secret",
    "data\\link.bmp",
    "OUT\\secret",
    "/etc/passwd",
    "\\etc\\passwd",
    "C:\\etc\\passwd",
    "c:..\\outside\\secret",
    "..",
    "C:\\",
    "data\\..\\..",
};

TEST_F(Confinement, PathsThatLeaveTheFolderAreMissing) {
  for (const char* path : kOutside) {
    ByteBuffer bytes;
    std::vector<FolderEntry> entries;
    EXPECT_EQ(files_.Classify(ByteString(path)), PathKind::Missing) << path;
    EXPECT_FALSE(files_.ReadFile(ByteString(path), bytes)) << path;
    EXPECT_EQ(files_.OpenForReading(ByteString(path)), nullptr) << path;
    EXPECT_FALSE(files_.ListFolder(ByteString(path), entries)) << path;
    // Each way of asking about a path is tried on each entry, since one that skipped the check
    // would be enough to get out.
    EXPECT_EQ(files_.Resolve(ByteString(path)), "") << path;
  }
  ASSERT_FALSE(log_.lines.empty());
  // The log shows the path as the game wrote it, with its backslashes, and not a resolved one.
  EXPECT_EQ(log_.lines[0], "refused a path outside the game folder: ..\\outside\\secret");
}

TEST_F(Confinement, AskingWhetherAPathIsRefusedLogsNothing) {
  for (const char* path : kOutside) EXPECT_TRUE(files_.IsRefused(ByteString(path))) << path;
  // A path inside the folder that does not exist is missing but not refused. Classify gives
  // Missing for both cases, so IsRefused is what tells them apart.
  for (const char* path : {"data\\Pic.bmp", "self\\pic.bmp", "data\\missing.bmp", "."}) {
    EXPECT_FALSE(files_.IsRefused(ByteString(path))) << path;
  }
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(Confinement, WritesThatLeaveTheFolderFailAndWriteNothing) {
  const uint8_t data[] = {'x'};
  // The new names do not exist yet, so the folder they would go into has to be judged. With
  // out\x.sav that folder is a link leading outside, and with data\link.bmp the file itself is the
  // link.
  for (const char* path : {"..\\x.sav", "data\\..\\..\\.profile", "out\\x.sav", "C:\\x.sav",
                           "\\x.sav", "data\\link.bmp"}) {
    EXPECT_FALSE(files_.WriteFileAtomically(ByteString(path), data, 1)) << path;
  }
  // A false result alone would not show that nothing was written, so the places outside are looked
  // at directly.
  EXPECT_FALSE(fs::exists(root_ / "x.sav"));
  EXPECT_FALSE(fs::exists(root_ / ".profile"));
  EXPECT_FALSE(fs::exists(root_ / "outside" / "x.sav"));
  std::ifstream secret(root_ / "outside" / "secret");
  std::string text;
  secret >> text;
  EXPECT_EQ(text, "outside") << "the file behind the link is untouched";
}

TEST_F(Confinement, InsideTheFolderNothingChanges) {
  ByteBuffer bytes;
  // Letter case is ignored, ".." may be used while the path stays inside, and a link is followed
  // when its target is in the folder. data\..\data climbs only to the game folder, where
  // data\..\.. would go one step above it.
  for (const char* path : {"data\\Pic.bmp", "DATA\\pic.BMP", "data\\..\\data\\pic.bmp",
                           "self\\pic.bmp", ".\\data\\pic.bmp"}) {
    EXPECT_NE(files_.Classify(ByteString(path)), PathKind::Missing) << path;
  }
  ASSERT_TRUE(files_.ReadFile(ByteString("data\\PIC.BMP"), bytes));
  EXPECT_EQ(bytes.size(), 6u);
  const uint8_t data[] = {'s'};
  EXPECT_TRUE(files_.WriteFileAtomically(ByteString("data\\new.sav"), data, 1));
  // A name that merely begins with a dot is an ordinary file, unlike "." and "..".
  EXPECT_TRUE(files_.WriteFileAtomically(ByteString("data\\.name"), data, 1));
  EXPECT_TRUE(fs::exists(game_ / "data" / "new.sav"));
  EXPECT_EQ(files_.Classify(ByteString(".")), PathKind::Folder);
  EXPECT_TRUE(log_.lines.empty());
}

TEST_F(Confinement, AFileLargerThanItsKindAllowsIsRefusedBeforeItIsRead) {
  // A sparse file of 6 GiB takes no room on the disk; read whole it would take 6 GiB of memory.
  fs::path big = game_ / "data" / "big.bmp";
  std::ofstream(big).close();
  // The shift needs a 64-bit operand, as 6 GiB does not fit in 32 bits.
  fs::resize_file(big, uint64_t{6} << 30);
  ByteBuffer bytes;
  EXPECT_FALSE(files_.ReadFileUpTo(ByteString("data\\big.bmp"), size_t{256} << 20, bytes));
  // The capacity would show a buffer that was allocated and then emptied, which the size would
  // not. It has to be checked before the next read fills the same buffer.
  EXPECT_EQ(bytes.capacity(), 0u) << "nothing was allocated for it";
  // The limit is inclusive: the six-byte file passes with 6 and fails with 5.
  EXPECT_TRUE(files_.ReadFileUpTo(ByteString("data\\pic.bmp"), 6, bytes));
  EXPECT_FALSE(files_.ReadFileUpTo(ByteString("data\\pic.bmp"), 5, bytes));
}

}  // namespace
}  // namespace tsumugi
