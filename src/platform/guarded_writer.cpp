#include "platform/guarded_writer.h"

#include <fcntl.h>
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

}  // namespace

GuardedTextWriter::GuardedTextWriter(const std::string& name, WriteMode mode,
                                     FailureLocation openLocation)
    : path_(NamesStandardOutput(name) ? name : HostPathBehindLinks(ResolveHostPath(name))) {
  const int fd = NamesStandardOutput(name) ? OpenStandardOutput(openLocation)
                                           : OpenFile(ResolveHostPath(name), mode, openLocation);
  try {
    text_.emplace(fd, openLocation, path_);
  } catch (...) {
    if (putBack_) {
      putBack_->DoNow();
    }
    throw;
  }
}

int GuardedTextWriter::OpenFile(const std::string& hostPath, WriteMode mode,
                                FailureLocation openLocation) {
  struct stat info {};
  // A device or a pipe is written where the name leads, whatever its links
  // lead to as names: /dev/stdout leads to a "pipe:[...]" that is no path.
  if (stat(hostPath.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    path_ = hostPath;
    return OpenInPlace(info, mode, openLocation);
  }
  const bool exists = stat(path_.c_str(), &info) == 0;
  return exists && (mode == WriteMode::Append || !S_ISREG(info.st_mode))
             ? OpenInPlace(info, mode, openLocation)
             : OpenBeside(exists ? &info : nullptr, openLocation);
}

// What is written to the output cannot be taken back: it is written in place.
int GuardedTextWriter::OpenStandardOutput(FailureLocation openLocation) {
  const int fd = fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
  if (fd < 0) {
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
  if (cutBackFd_ >= 0) {
    close(cutBackFd_);
  }
}

int GuardedTextWriter::OpenInPlace(const struct stat& info, WriteMode mode,
                                   FailureLocation openLocation) {
  const int fd =
      OpenHost(path_, O_WRONLY | (mode == WriteMode::Append ? O_APPEND : O_TRUNC), openLocation);
  if (S_ISREG(info.st_mode)) {
    // A descriptor of its own: the writer's may be closed, and its number
    // given to another file, before the text is kept.
    cutBackFd_ = fcntl(fd, F_DUPFD_CLOEXEC, 0);
    struct stat opened {};
    if (cutBackFd_ < 0 || fstat(fd, &opened) != 0) {
      const int error = errno;
      close(fd);
      RaiseHostError(error, path_, openLocation);
    }
    putBack_.emplace(SignalUndo::CutBack(cutBackFd_, opened.st_size));
  }
  return fd;
}

int GuardedTextWriter::OpenBeside(const struct stat* replaced, FailureLocation openLocation) {
  besidePath_ = BesidePath(path_);
  // Registered first, so that no signal finds the new file made and not
  // yet to be removed; it is dismissed again when the making fails.
  putBack_.emplace(SignalUndo::RemoveHostFile(besidePath_));
  int fd;
  try {
    fd = OpenHost(besidePath_, O_WRONLY | O_CREAT | O_EXCL, openLocation);
  } catch (Failure& failure) {
    putBack_.reset();
    failure.file = FromHost(path_);  // the user knows the report, not its stand-in
    throw;
  } catch (...) {
    putBack_.reset();
    throw;
  }
  if (replaced != nullptr) {
    TakeOverOwnerAndPermissions(fd, *replaced);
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
