/*
 * Appends what an open descriptor holds to the end of a named file, and makes an unnamed scratch
 * file. A plain append lets the kernel copy, and falls back to blocks read and written here when
 * it cannot; an append that changes the bytes uses those blocks from the start. Both keep their
 * own offsets, so the source is taken from its first byte wherever its descriptor stands.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/dos_names.h"
#include "platform/files.h"
#include "platform/host_files.h"

namespace rosta::platform {

namespace {

constexpr std::size_t kCopyBlockBytes = std::size_t{64} * 1024;

// Where appending to a file begins: its end.
off_t EndOf(const UniqueFd& fd, const std::string& hostPath, FailureLocation location) {
  struct stat info {};
  if (fstat(fd.Get(), &info) != 0) {
    RaiseHostError(errno, hostPath, location);
  }
  return info.st_size;
}

// The bytes from `in` on, written from `out` on, through the program, each
// block passed through `change`.
void CopyThroughBlocks(int source, off_t in, int target, off_t out, std::size_t unit,
                       const std::function<void(char*, std::size_t)>& change,
                       const std::string& hostPath, FailureLocation location) {
  // Rounded down to whole units, so that no unit straddles two full blocks: a unit of 3 gives
  // 65535 bytes.
  std::string block(kCopyBlockBytes / unit * unit, '\0');
  for (;;) {
    const auto read = static_cast<ssize_t>(ReadHost(source, block.data(), block.size(), hostPath,
                                                    location, static_cast<std::uint64_t>(in)));
    if (read == 0) {
      return;
    }
    if (change) {
      change(block.data(), static_cast<std::size_t>(read));
    }
    for (ssize_t done = 0; done < read;) {
      const ssize_t written =
          pwrite(target, block.data() + done, static_cast<std::size_t>(read - done), out + done);
      if (written < 0 && errno == EINTR) {
        continue;
      }
      if (written <= 0) {
        RaiseHostError(written < 0 ? errno : EIO, hostPath, location);
      }
      done += written;
    }
    in += read;
    out += read;
  }
}

}  // namespace

NamelessFile::NamelessFile() {
  int fd;
  do {
    // The file has no name in the current directory and is gone once its last descriptor closes. A
    // failure is not raised here: fd_ is handed the -1.
    fd = open(".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  } while (fd < 0 && errno == EINTR);
  fd_.Reset(fd);
}

int NamelessFile::WritingFd() const {
  // The duplicate shares its file offset with fd_.
  return fcntl(fd_.Get(), F_DUPFD_CLOEXEC, 0);
}

std::uint64_t NamelessFile::Bytes() const {
  struct stat info {};
  // 0 stands for a failed fstat as well as for an empty file.
  return fstat(fd_.Get(), &info) == 0 ? static_cast<std::uint64_t>(info.st_size) : 0;
}

void AppendFile(int from, const std::string& to, FailureLocation location) {
  const std::string toPath = ResolveHostPath(to);
  // Opened without O_APPEND: copy_file_range refuses such a target, and pwrite on Linux would
  // ignore its offset.
  UniqueFd target(OpenHostForWriting(toPath, O_WRONLY, location));
  off_t in = 0;
  off_t out = EndOf(target, toPath, location);
  for (;;) {
    const ssize_t copied = copy_file_range(from, &in, target.Get(), &out, std::size_t{1} << 30, 0);
    if (copied > 0 || (copied < 0 && errno == EINTR)) {
      continue;
    }
    if (copied < 0) {
      // With these errors the blocks take over. After 1000 bytes copied by the kernel, in is 1000
      // and out has moved as far, so nothing is copied twice.
      if (errno != EXDEV && errno != ENOSYS && errno != EINVAL && errno != EOPNOTSUPP) {
        RaiseHostError(errno, toPath, location);
      }
      CopyThroughBlocks(from, in, target.Get(), out, 1, {}, toPath, location);
    }
    break;
  }
  CloseFile(target, toPath, location);
}

void AppendFileChanged(int from, const std::string& to, std::size_t unit,
                       const std::function<void(char*, std::size_t)>& change,
                       FailureLocation location) {
  const std::string toPath = ResolveHostPath(to);
  UniqueFd target(OpenHostForWriting(toPath, O_WRONLY, location));
  CopyThroughBlocks(from, 0, target.Get(), EndOf(target, toPath, location), unit, change, toPath,
                    location);
  CloseFile(target, toPath, location);
}

}  // namespace rosta::platform
