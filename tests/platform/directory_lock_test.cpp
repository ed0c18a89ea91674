// The lock of a working directory: one holder at a time, whatever name the
// directory is reached by.
#include "platform/directory_lock.h"

#include <atomic>
#include <memory>
#include <thread>

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace rosta::platform {
namespace {

using testing::TempDir;

// The test relies on TempDir making itself the working directory, so that "." and its path name
// the same place.
TEST(DirectoryLock, OneHolderAtATimeUnderEveryNameOfTheDirectory) {
  const TempDir dir;
  DirectoryLock first(".");
  ASSERT_TRUE(first.TryTake());
  DirectoryLock byItsPath(dir.Path().string());
  EXPECT_FALSE(byItsPath.TryTake());
  {
    // The lock is let go when this object ends with the block, although the one it was moved from
    // is still alive.
    DirectoryLock moved(std::move(first));
    EXPECT_FALSE(byItsPath.TryTake()) << "the lock goes with the object it was moved to";
  }
  EXPECT_TRUE(byItsPath.TryTake()) << "let go when its holder is gone";
}

TEST(DirectoryLock, TakeWaitsUntilTheHolderLetsItGo) {
  const TempDir dir;
  auto holder = std::make_unique<DirectoryLock>(".");
  ASSERT_TRUE(holder->TryTake());
  std::atomic<bool> letGo = false;
  std::thread waiter([&] {
    DirectoryLock waiting(".");
    waiting.Take();
    EXPECT_TRUE(letGo) << "taken while another held it";
    DirectoryLock third(".");
    EXPECT_FALSE(third.TryTake()) << "held by the waiter now";
  });
  // The flag is set before the lock is let go; the other way round, the waiter could take the lock
  // and still read false.
  letGo = true;
  holder.reset();
  waiter.join();
}

TEST(DirectoryLock, ADirectoryThatCannotBeOpenedCountsAsTaken) {
  const TempDir dir;
  DirectoryLock lock("MISSING");
  // Both calls have to return with no directory to lock: TryTake reports success, and Take does
  // not wait.
  EXPECT_TRUE(lock.TryTake());
  lock.Take();
}

}  // namespace
}  // namespace rosta::platform
