#include "platform/guarded_writer.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/dos_names.h"
#include "platform/host_files.h"
#include "platform/host_text.h"

namespace rosta::platform {

namespace {

// The new file's name: one of the work-file names, so that the start-up
// cleaning removes it when a run killed outright left it in its working
// directory, and of this process alone.
std::string BesidePath(const std::string& path) {
  return std::string(DirectoryPart(path)) + "/TEMPRPT" + std::to_string(getpid()) + ".WRK";
}

// As far as the system lets this process give them: a file it may not give
// away stays its own.
void TakeOverOwnerAndPermissions(int fd, const struct stat& replaced) {
  [[maybe_unused]] const int ownerGiven = fchown(fd, replaced.st_uid, replaced.st_gid);
  [[maybe_unused]] const int permissionsGiven = fchmod(fd, replaced.st_mode & 07777);
}

bool SameFile(const struct stat& left, const struct stat& right) {
  return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

// Waits for the lock of the file the descriptor is open on, through
// interruptions.
void Lock(const UniqueFd& fd, const std::string& path, FailureLocation openLocation) {
  int locked;
  do {
    locked = flock(fd.Get(), LOCK_EX);
  } while (locked != 0 && errno == EINTR);
  if (locked != 0) {
    RaiseHostError(errno, path, openLocation);
  }
}

// A descriptor of its own, holding the lock: the writer's may be closed,
// and its number given to another file, before the text is kept.
UniqueFd LockHolder(const UniqueFd& fd, const std::string& path, FailureLocation openLocation) {
  UniqueFd holder(fcntl(fd.Get(), F_DUPFD_CLOEXEC, 0));
  if (!holder.IsOpen()) {
    RaiseHostError(errno, path, openLocation);
  }
  return holder;
}

}  // namespace

GuardedTextWriter::GuardedTextWriter(const std::string& name, WriteMode mode,
                                     FailureLocation openLocation)
    : GuardedTextWriter(name, NamesStandardOutput(name) ? name : ResolveHostPath(name), mode,
                        openLocation) {}

GuardedTextWriter::GuardedTextWriter(NameListing& names, const std::string& name, WriteMode mode,
                                     FailureLocation openLocation)
    : GuardedTextWriter(name, NamesStandardOutput(name) ? name : names.ResolveHostPath(name), mode,
                        openLocation) {}

GuardedTextWriter::GuardedTextWriter(const std::string& name, const std::string& hostPath,
                                     WriteMode mode, FailureLocation openLocation)
    : path_(NamesStandardOutput(name) ? name : HostPathBehindLinks(hostPath)) {
  UniqueFd fd = NamesStandardOutput(name) ? OpenStandardOutput(openLocation)
                                          : OpenFile(hostPath, mode, openLocation);
  try {
    text_.emplace(fd.Release(), openLocation, path_);
  } catch (...) {
    if (putBack_) {
      putBack_->DoNow();
    }
    throw;
  }
}

UniqueFd GuardedTextWriter::OpenFile(const std::string& hostPath, WriteMode mode,
                                     FailureLocation openLocation) {
  struct stat info {};
  // A device or a pipe is written where the name leads, whatever its links
  // lead to as names: /dev/stdout leads to a "pipe:[...]" that is no path.
  if (stat(hostPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    path_ = hostPath;
    return OpenInPlace(mode, openLocation, info);
  }
  // Another run may hold the report (by this name, another or a hard link)
  // and replace it before letting go: the lock taken is that of the file the
  // name leads to once it is had, and the length to cut back to is taken
  // under it.
  for (;;) {
    const bool exists = stat(path_.c_str(), &info) == 0;
    if (exists && (mode == WriteMode::Append || !S_ISREG(info.st_mode))) {
      if (UniqueFd fd = OpenInPlace(mode, openLocation, info); fd.IsOpen()) {
        return fd;
      }
    } else if (!exists) {
      if (UniqueFd fd = OpenNew(mode, openLocation); fd.IsOpen()) {
        return fd;
      }
    } else if (LockReplaced(openLocation, info)) {
      return OpenBeside(&info, openLocation);
    }
  }
}

// What is written to the output cannot be taken back: it is written in place.
UniqueFd GuardedTextWriter::OpenStandardOutput(FailureLocation openLocation) {
  UniqueFd fd(fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0));
  if (!fd.IsOpen()) {
    RaiseHostError(errno, path_, openLocation);
  }
  return fd;
}

GuardedTextWriter::~GuardedTextWriter() {
  if (!kept_) {
    text_->Abandon();
    if (putBack_) {
      putBack_->DoNow();
    }
  }
  // The lock goes with the last descriptor of the file (held_, closed after
  // this), after any cutting back.
}

// None when the name led to another file once the lock was had.
UniqueFd GuardedTextWriter::OpenInPlace(WriteMode mode, FailureLocation openLocation,
                                        struct stat& info) {
  UniqueFd fd(OpenHostForWriting(path_, O_WRONLY | (mode == WriteMode::Append ? O_APPEND : O_TRUNC),
                                 openLocation, false, Pipes::ThatAreRead));
  if (fstat(fd.Get(), &info) != 0) {
    RaiseHostError(errno, path_, openLocation);
  }
  if (!S_ISREG(info.st_mode)) {
    return fd;  // a device: nothing to lock or put back
  }
  Lock(fd, path_, openLocation);
  struct stat named {};
  if (stat(path_.c_str(), &named) != 0 || !SameFile(named, info) || fstat(fd.Get(), &info) != 0) {
    return {};
  }
  held_ = LockHolder(fd, path_, openLocation);
  putBack_.emplace(SignalUndo::CutBack(held_.Get(), info.st_size));
  return fd;
}

// A report that does not exist yet is made under its own name at once and
// locked, as one that exists is, so that runs making it at one moment from
// other directories take turns and none replaces what another wrote; it is
// removed again when the text is not kept. -1 when another run made it
// first (or, for a file written anew, wrote into it first).
UniqueFd GuardedTextWriter::OpenNew(WriteMode mode, FailureLocation openLocation) {
  UniqueFd fd;
  {
    // Registered before a signal can find it made and not to be removed.
    const EndingSignalsHeld held;
    do {
      fd.Reset(open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_APPEND | O_CLOEXEC, 0666));
    } while (!fd.IsOpen() && errno == EINTR);
    if (fd.IsOpen()) {
      putBack_.emplace(SignalUndo::RemoveHostFile(path_));
    }
  }
  if (!fd.IsOpen()) {
    if (errno == EEXIST) {
      return {};
    }
    RaiseHostError(errno, path_, openLocation);
  }
  Lock(fd, path_, openLocation);
  struct stat info {};
  struct stat named {};
  const bool ours = fstat(fd.Get(), &info) == 0 && stat(path_.c_str(), &named) == 0 &&
                    SameFile(named, info) && (info.st_size == 0 || mode == WriteMode::Append);
  if (!ours || info.st_size > 0) {
    putBack_.reset();  // another run's file now
  }
  if (!ours) {
    return {};
  }
  held_ = LockHolder(fd, path_, openLocation);
  if (info.st_size > 0) {
    putBack_.emplace(SignalUndo::CutBack(held_.Get(), info.st_size));
  }
  return fd;
}

// The report written anew replaces a file that others may be appending to:
// its lock is held until this writer is done. False when the name led to
// another file once the lock was had.
bool GuardedTextWriter::LockReplaced(FailureLocation openLocation, struct stat& info) {
  UniqueFd fd(OpenHostForWriting(path_, O_WRONLY | O_APPEND, openLocation));
  Lock(fd, path_, openLocation);
  struct stat named {};
  if (stat(path_.c_str(), &named) != 0 || fstat(fd.Get(), &info) != 0 || !SameFile(named, info)) {
    return false;
  }
  held_ = std::move(fd);
  return true;
}

UniqueFd GuardedTextWriter::OpenBeside(const struct stat* replaced, FailureLocation openLocation) {
  besidePath_ = BesidePath(path_);
  // Registered first, so that no signal finds the new file made and not
  // yet to be removed; it is dismissed again when the making fails.
  putBack_.emplace(SignalUndo::RemoveHostFile(besidePath_));
  UniqueFd fd;
  try {
    fd.Reset(OpenHost(besidePath_, O_WRONLY | O_CREAT | O_EXCL, openLocation));
  } catch (Failure& failure) {
    putBack_.reset();
    failure.file = FromHost(path_);  // the user knows the report, not its stand-in
    throw;
  } catch (...) {
    putBack_.reset();
    throw;
  }
  if (replaced != nullptr) {
    TakeOverOwnerAndPermissions(fd.Get(), *replaced);
  }
  return fd;
}

void GuardedTextWriter::Keep(FailureLocation location) {
  if (!besidePath_.empty() && rename(besidePath_.c_str(), path_.c_str()) != 0) {
    RaiseHostError(errno, path_, location);
  }
  kept_ = true;
  if (putBack_) {
    putBack_->Dismiss();
  }
}

}  // namespace rosta::platform
