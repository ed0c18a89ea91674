// A lock on a directory, so that runs working in one directory take turns.
// It is the directory's own lock (flock), not a file in it: nothing is left
// behind and nothing can stand in its place, and the system drops it when
// the process ends, however it ends. Where the directory cannot be opened or
// its file system has no such locks (some network file systems), the lock
// counts as taken: runs there are not kept apart, as before.
#pragma once

#include <string>

#include "platform/unique_fd.h"

namespace rosta::platform {

class DirectoryLock {
 public:
  explicit DirectoryLock(const std::string& directory);
  DirectoryLock(DirectoryLock&& other) noexcept = default;
  DirectoryLock& operator=(DirectoryLock&&) = delete;
  DirectoryLock(const DirectoryLock&) = delete;
  DirectoryLock& operator=(const DirectoryLock&) = delete;

  // Takes the lock if no other process holds it; false when one does.
  bool TryTake();
  // Waits until the process that holds the lock lets it go, then takes it.
  void Take();

 private:
  bool Lock(int operation);

  UniqueFd fd_;
};

}  // namespace rosta::platform
