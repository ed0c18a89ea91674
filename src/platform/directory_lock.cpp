#include "platform/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_names.h"

namespace rosta::platform {

DirectoryLock::DirectoryLock(const std::string& directory)
    : fd_(open(ResolveHostPath(directory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {}

bool DirectoryLock::TryTake() {
  return Lock(LOCK_EX | LOCK_NB);
}

void DirectoryLock::Take() {
  Lock(LOCK_EX);
}

// Only another holder makes the lock wait; any other refusal means the
// directory cannot be locked at all.
bool DirectoryLock::Lock(int operation) {
  if (!fd_.IsOpen()) {
    return true;
  }
  int result;
  do {
    result = flock(fd_.Get(), operation);
  } while (result != 0 && errno == EINTR);
  return result == 0 || errno != EWOULDBLOCK;
}

}  // namespace rosta::platform
