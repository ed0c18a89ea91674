#include "platform/held_work_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_names.h"
#include "platform/host_files.h"

namespace rosta::platform {

namespace {

void Lock(int fd) {
  while (flock(fd, LOCK_EX) != 0 && errno == EINTR) {
  }
}

bool StillNamed(int fd, const std::string& path) {
  struct stat held {};
  struct stat named {};
  return fstat(fd, &held) == 0 && lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
         held.st_ino == named.st_ino;
}

// Removes the file of that name once no live run holds it: it was left by
// a run killed outright, or its run is done with it.
void RemoveOnceLetGo(const std::string& path, FailureLocation location) {
  const UniqueFd left(open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
  if (!left.IsOpen()) {
    if (errno == ENOENT) {
      return;  // its run removed it
    }
    // A link or something else in the run's place: no file of ours.
    if (unlink(path.c_str()) != 0 && errno != ENOENT) {
      RaiseHostError(errno, path, location);
    }
    return;
  }
  Lock(left.Get());
  if (StillNamed(left.Get(), path) && unlink(path.c_str()) != 0 && errno != ENOENT) {
    RaiseHostError(errno, path, location);
  }
}

}  // namespace

HeldWorkFile::HeldWorkFile(const std::string& name, FailureLocation location)
    : hostPath_(ResolveHostPath(name)) {
  for (;;) {
    {
      // Registered before a signal can find it made and not to be removed.
      const EndingSignalsHeld signalsHeld;
      const int fd =
          open(hostPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
      if (fd < 0 && errno != EEXIST) {
        RaiseHostError(errno, hostPath_, location);
      }
      if (fd >= 0) {
        held_.Reset(fd);
        removeOnSignal_.emplace(SignalUndo::RemoveHostFile(hostPath_));
      }
    }
    if (!held_.IsOpen()) {
      RemoveOnceLetGo(hostPath_, location);
      continue;
    }
    Lock(held_.Get());
    // Another run may have taken it for one left behind before it was locked.
    if (StillNamed(held_.Get(), hostPath_)) {
      return;
    }
    removeOnSignal_.reset();
    held_.Reset();
  }
}

HeldWorkFile::~HeldWorkFile() {
  if (StillNamed(held_.Get(), hostPath_)) {
    unlink(hostPath_.c_str());
  }
  removeOnSignal_.reset();
}

int HeldWorkFile::WritingFd(FailureLocation location) const {
  const int fd = fcntl(held_.Get(), F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
    RaiseHostError(errno, hostPath_, location);
  }
  return fd;
}

}  // namespace rosta::platform
