// The single-instance lock over flock and its UNIX socket, two copies in one process (flock
// locks belong to open files, so two opens contend as two processes would).
#include "platform/posix/posix_instance_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

namespace tsumugi {
namespace {

class InstanceLockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    folder = std::filesystem::temp_directory_path() /
             ("tsumugi-lock-test-" + std::to_string(::getpid()) + "-" + test->name());
    std::filesystem::create_directories(folder);
  }
  void TearDown() override { std::filesystem::remove_all(folder); }
  std::filesystem::path folder;
};

TEST_F(InstanceLockTest, OneCopyPerGameFolder) {
  std::filesystem::create_directories(folder / "games" / "a");
  const ByteString game((folder / "games" / "a").string());
  PosixInstanceLock first(folder.string()), second(folder.string()), other(folder.string());
  ASSERT_TRUE(first.Acquire(game));
  // The same folder named another way is the same game.
  EXPECT_FALSE(second.Acquire(ByteString((folder / "games" / "." / "a").string())));
  EXPECT_FALSE(second.Acquire(game));
  EXPECT_TRUE(other.Acquire(ByteString("/games/b")));
  EXPECT_NE(first.LockPath(), other.LockPath());

  // The second copy's caption reaches the first, once.
  ByteString caption;
  EXPECT_FALSE(first.TakeShowRequest(caption));
  second.AskFirstCopyToShow(ByteString("\x83\x51\x81\x5B\x83\x80"));
  ASSERT_TRUE(first.TakeShowRequest(caption));
  EXPECT_EQ(caption, "\x83\x51\x81\x5B\x83\x80");
  EXPECT_FALSE(first.TakeShowRequest(caption));

  // Once the first copy ends, the next one takes over, socket and all.
  first.Release();
  EXPECT_FALSE(std::filesystem::exists(first.SocketPath()));
  ASSERT_TRUE(second.Acquire(game));
  EXPECT_FALSE(first.Acquire(game));
  first.AskFirstCopyToShow(ByteString("ADV"));
  ASSERT_TRUE(second.TakeShowRequest(caption));
  EXPECT_EQ(caption, "ADV");
}

TEST_F(InstanceLockTest, ASocketLeftByACrashedCopyIsReplaced) {
  PosixInstanceLock probe(folder.string());
  ASSERT_TRUE(probe.Acquire(ByteString("/games/c")));
  const std::string socket = probe.SocketPath();
  probe.Release();
  // A stale file where the socket goes, as a killed copy leaves it.
  std::FILE* stale = std::fopen(socket.c_str(), "w");
  ASSERT_NE(stale, nullptr);
  std::fclose(stale);
  PosixInstanceLock first(folder.string()), second(folder.string());
  ASSERT_TRUE(first.Acquire(ByteString("/games/c")));
  EXPECT_FALSE(second.Acquire(ByteString("/games/c")));
  second.AskFirstCopyToShow(ByteString("x"));
  ByteString caption;
  EXPECT_TRUE(first.TakeShowRequest(caption));
}

}  // namespace
}  // namespace tsumugi
