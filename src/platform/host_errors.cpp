// Host errors as the program's failures, and the openings every file
// module shares (platform/host_files.h).
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "platform/dos_names.h"
#include "platform/host_files.h"
#include "platform/host_text.h"

namespace rosta::platform {

namespace {

bool IsDirectory(std::string_view path) {
  struct stat info {};
  return stat(std::string(path).c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The failure type of a host error. The numbers an operator knows from DOS
// come first; the host reports kinds DOS never had, and those have numbers of
// our own (see failure.h): 57 a device error (EIO), 80 a file in use (EBUSY,
// ETXTBSY), 81 too many links (ELOOP, EMLINK), 68 no such device (ENODEV,
// ENXIO), 86 a reader gone (EPIPE), 51 anything else.
FailureType FailureTypeOf(int error, std::string_view hostPath) {
  using namespace failure_type;
  switch (error) {
    case ENOENT:
      return IsDirectory(DirectoryPart(hostPath)) ? kFileNotFound : kPathNotFound;
    case ENOTDIR:
      return kPathNotFound;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDiskFull;
    case EMFILE:
    case ENFILE:
      return kTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    // A file made new where the name is taken: DOS refused it as access denied.
    case EEXIST:
      return kAccessDenied;
    case EROFS:
      return kWriteProtected;
    case EXDEV:
      return kCrossDeviceRename;
    case ENAMETOOLONG:
    case EINVAL:
    case EILSEQ:
      return kBadFileName;
    case EIO:
      return kDeviceError;
    case EBUSY:
    case ETXTBSY:
      return kFileInUse;
    case ELOOP:
    case EMLINK:
      return kTooManyLinks;
    case ENODEV:
    case ENXIO:
      return kNoSuchDrive;
    case EPIPE:
      return kReaderGone;
    default:
      return kOtherHostError;
  }
}

}  // namespace

void RaiseHostError(int error, std::string_view hostPath, FailureLocation location) {
  RaiseAs(FailureTypeOf(error, hostPath), error, hostPath, location);
}

void RaiseAs(FailureType type, int error, std::string_view hostPath, FailureLocation location) {
  Failure failure{type, location, FromHost(hostPath)};
  failure.hostError = error;
  throw failure;
}

void NameTheFile(Failure& failure, std::string_view hostPath) {
  if (failure.file.empty()) {
    failure.file = FromHost(hostPath);
  }
}

int OpenHost(const std::string& hostPath, int flags, FailureLocation location) {
  int fd;
  do {
    fd = open(hostPath.c_str(), flags | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    RaiseHostError(errno, hostPath, location);
  }
  return fd;
}

std::size_t ReadHost(int fd, char* into, std::size_t size, std::string_view hostPath,
                     FailureLocation location, std::optional<std::uint64_t> offset) {
  ssize_t n;
  do {
    n = offset ? pread(fd, into, size, static_cast<off_t>(*offset)) : read(fd, into, size);
  } while (n < 0 && errno == EINTR);
  if (n < 0) {
    RaiseHostError(errno, hostPath, location);
  }
  return static_cast<std::size_t>(n);
}

int OpenHostForWriting(const std::string& hostPath, int flags, FailureLocation location,
                       bool linksRefused, Pipes pipes) {
  int fd;
  do {
    fd = open(hostPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int error = errno;
    if (error == ENXIO) {
      // A FIFO that nobody reads, or a socket.
      struct stat what {};
      const bool fifo = stat(hostPath.c_str(), &what) == 0 && S_ISFIFO(what.st_mode);
      RaiseAs(fifo && pipes == Pipes::ThatAreRead ? failure_type::kNoReader
                                                  : failure_type::kNotRegularFile,
              error, hostPath, location);
    }
    RaiseHostError(error, hostPath, location);
  }
  UniqueFd opened(fd);
  struct stat info {};
  int refusal = fstat(fd, &info) != 0 ? errno : 0;
  const bool written = S_ISREG(info.st_mode) || S_ISCHR(info.st_mode) ||
                       (pipes == Pipes::ThatAreRead && S_ISFIFO(info.st_mode));
  if (refusal == 0 && !written) {
    RaiseAs(failure_type::kNotRegularFile, EACCES, hostPath, location);
  }
  if (refusal == 0 && linksRefused && S_ISREG(info.st_mode) && info.st_nlink > 1) {
    refusal = ELOOP;
  } else if (refusal == 0 && fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    refusal = errno;
  }
  if (refusal != 0) {
    RaiseHostError(refusal, hostPath, location);
  }
  return opened.Release();
}

UniqueFd OpenForReading(const std::string& name, FailureLocation location, Links links) {
  UniqueFd fd(OpenHost(ResolveHostPath(name), O_RDONLY | LinkFlags(links), location));
  // Linux opens a directory for reading; DOS refused it.
  struct stat info {};
  if (fstat(fd.Get(), &info) == 0 && S_ISDIR(info.st_mode)) {
    RaiseHostError(EISDIR, ResolveHostPath(name), location);
  }
  return fd;
}

void CloseFile(UniqueFd& fd, const std::string& hostPath, FailureLocation location) {
  if (const int error = fd.Close(); error != 0) {
    RaiseHostError(error, hostPath, location);
  }
}

}  // namespace rosta::platform
