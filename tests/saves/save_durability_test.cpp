// Saving on the real file system: a save that fails, or a process killed while saving, never
// costs the previous save.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

#include "platform/posix/posix_file_system.h"
#include "saves/save_helpers.h"
#include "vars/save_file.h"

namespace tsumugi {
namespace {

namespace fs = std::filesystem;

class SaveDurability : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "tsumugi_saves_XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    path_ = ByteString(folder_ + "/slot1.sav");
  }
  void TearDown() override {
    std::error_code ignored;
    fs::permissions(folder_, fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(folder_, ignored);
  }

  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      names.push_back(entry.path().filename().string());
    }
    return names;
  }

  PosixFileSystem files_;
  std::string folder_;
  ByteString path_;
};

// Save number c: every variable is derived from c, so a file cut short or mixed from two saves
// cannot pass for a complete one.
VariableStore Generation(int32_t c, size_t stringSize = 100) {
  VariableStore store;
  store.MutableInts()["counter"] = c;
  for (int i = 0; i < 200; ++i) {
    store.MutableInts()[ByteString("v" + std::to_string(i))] = c * 1000 + i;
  }
  for (int i = 0; i < 40; ++i) {
    store.MutableStrings()[ByteString("\x95\xb6" + std::to_string(i))] =  // 文
        ByteString(std::string(stringSize + static_cast<size_t>((c + i) % 50),
                               static_cast<char>('a' + (c + i) % 26)));
  }
  return store;
}

// Loads the save and checks it is one complete generation; gives its number, or -1.
int32_t LoadGeneration(FileSystem& files, const ByteString& path) {
  VariableStore loaded;
  if (!LoadAll(loaded, files, path)) return -1;
  auto counter = loaded.Ints().find(ByteString("counter"));
  if (counter == loaded.Ints().end()) return -1;
  if (!(Contents(loaded) == Contents(Generation(counter->second)))) return -1;
  return counter->second;
}

TEST_F(SaveDurability, ReadOnlySaveIsReplacedAndBecomesWritable) {
  ASSERT_TRUE(SaveAll(Generation(1), files_, path_));
  ASSERT_EQ(::chmod(path_.c_str(), 0444), 0);
  ASSERT_TRUE(SaveAll(Generation(2), files_, path_));
  EXPECT_EQ(LoadGeneration(files_, path_), 2);
  struct stat st;
  ASSERT_EQ(::stat(path_.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"slot1.sav"});
}

TEST_F(SaveDurability, SaveIntoMissingFolderOrOverFolderFails) {
  EXPECT_FALSE(SaveAll(Generation(1), files_, ByteString(folder_ + "/none/slot1.sav")));
  fs::create_directory(folder_ + "/taken.sav");
  EXPECT_FALSE(SaveAll(Generation(1), files_, ByteString(folder_ + "/taken.sav")));
  EXPECT_TRUE(fs::is_directory(folder_ + "/taken.sav"));
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"taken.sav"});
}

TEST_F(SaveDurability, WriteFailingPartWayKeepsThePreviousSave) {
  ASSERT_TRUE(SaveAll(Generation(1), files_, path_));
  const std::vector<std::string> before = FolderNames();

  // A child process whose files may not grow beyond 4 KiB: the write of a 40 KiB save stops
  // part-way with EFBIG, as it would on a full disk.
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    PosixFileSystem files;
    ::_exit(SaveAll(Generation(2, 1000), files, path_) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1) << "the save should have reported its failure";

  EXPECT_EQ(LoadGeneration(files_, path_), 1);
  EXPECT_EQ(FolderNames(), before) << "the half-written temporary file should be gone";
}

TEST_F(SaveDurability, AFileSizeLimitFailsTheSaveInsteadOfEndingTheEngine) {
  ASSERT_TRUE(SaveAll(Generation(1), files_, path_));
  pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // The signal as a fresh process has it; the file system itself must keep it away.
    ::signal(SIGXFSZ, SIG_DFL);
    struct rlimit limit = {4096, 4096};
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(3);
    PosixFileSystem files;
    ::_exit(SaveAll(Generation(2, 1000), files, path_) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(LoadGeneration(files_, path_), 1);
}

TEST_F(SaveDurability, TemporaryFilesOfEndedProcessesAreRemovedByTheNextSave) {
  // A process that has ended, whose number no process has now.
  pid_t ended = ::fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(ended, nullptr, 0), ended);
  const std::string dead = "slot1.sav.tmp" + std::to_string(ended);
  const std::string living = "slot1.sav.tmp" + std::to_string(::getppid());
  const std::string other = "slot2.sav.tmp" + std::to_string(ended);
  for (const std::string& name : {dead, living, other, std::string("slot1.sav.tmpx")}) {
    std::FILE* file = std::fopen((folder_ + "/" + name).c_str(), "w");
    ASSERT_NE(file, nullptr);
    std::fclose(file);
  }
  ASSERT_TRUE(SaveAll(Generation(1), files_, path_));
  std::vector<std::string> names = FolderNames();
  std::sort(names.begin(), names.end());
  std::vector<std::string> expected = {"slot1.sav", living, "slot1.sav.tmpx", other};
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names, expected) << "only the ended process's file of this save goes";
}

TEST_F(SaveDurability, KilledWhileSavingNeverLosesTheSave) {
  ASSERT_TRUE(SaveAll(Generation(0), files_, path_));

  // Kill at moments spread over a few saves, whatever this machine's disk takes for one.
  auto start = std::chrono::steady_clock::now();
  for (int i = 1; i <= 5; ++i) ASSERT_TRUE(SaveAll(Generation(i), files_, path_));
  auto saveTime = (std::chrono::steady_clock::now() - start) / 5;
  const auto window = std::chrono::duration_cast<std::chrono::microseconds>(saveTime * 4) +
                      std::chrono::microseconds(500);

  const unsigned seed = std::random_device()();
  SCOPED_TRACE("seed " + std::to_string(seed));
  std::mt19937 random(seed);
  std::uniform_int_distribution<int64_t> delay(0, window.count());

  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
  int32_t last = 5;
  int kills = 0;
  int advanced = 0;
  for (; kills < 300 && std::chrono::steady_clock::now() < deadline; ++kills) {
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      PosixFileSystem files;
      for (int32_t c = last + 1;; ++c) {
        if (!SaveAll(Generation(c), files, path_)) ::_exit(2);
      }
    }
    std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
    ::kill(pid, SIGKILL);
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the saving process stopped by itself";

    int32_t c = LoadGeneration(files_, path_);
    ASSERT_GE(c, last) << "after kill " << kills << " the save was lost or half-written";
    if (c > last) ++advanced;
    last = c;
  }
  EXPECT_GE(kills, 100);
  // Some kills must have come after a completed save, or the test proved nothing.
  EXPECT_GT(advanced, 0);
  std::printf("%d kills, %d of them after at least one completed save (%lld us per save)\n", kills,
              advanced,
              static_cast<long long>(
                  std::chrono::duration_cast<std::chrono::microseconds>(saveTime).count()));
}

}  // namespace
}  // namespace tsumugi
